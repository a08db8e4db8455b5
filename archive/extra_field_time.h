// The true modification time that an extra field can carry beside the DOS word, which holds the
// writer's local time: the extended timestamp record (0x5455), seconds since 1970 in UTC, and
// the NTFS record (0x000a), 100-nanosecond steps since 1601 in UTC.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

// Stores in *modTime the modification time that the extended timestamp record, or failing it
// the NTFS record's times attribute (tag 1), among the length bytes at field gives, and answers
// TRUE. Answers FALSE, leaving *modTime alone, when neither is there in a well-formed shape:
// no modification time announced, a record too short for what it announces, an NTFS time of
// 0, or a time the calendar value cannot hold. The extended timestamp's 32 bits are read as
// signed (1901 to 2038) or as unsigned (1970 to 2106), whichever lies nearer the entry's DOS
// time that dosTime answers (signed when that is the invalid value -1); dosTime is called only
// where the two readings differ, since reading the DOS word as local time takes the zone's
// rules. Raises nothing but what dosTime raises.
bool ExtraFieldModTime(const unsigned char* field, uint32_t length,
                       const std::function<time_t()>& dosTime, time_t* modTime);
