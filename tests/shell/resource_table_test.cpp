// Tolvane's resources as the program registers them: templates, string, icon, version block.
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QRect>
#include <cstring>

#include "app/shell/resource.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_constants.h"

namespace {

// One expected control, compared field by field. A null text matches only a null text, as
// EXPECT_STREQ tells it apart from an empty string.
struct Item {
  int id;
  WORD windowClass;
  const char* text;
  short x, y, cx, cy;
  DWORD style;
};

// Controls are compared by position, so their order in the template counts; labels that share the
// id -1 can't be told apart otherwise. A wrong count leaves this helper before any item is
// indexed, but the calling test goes on.
void ExpectItems(const DialogTemplate& dialog, std::initializer_list<Item> expected) {
  ASSERT_EQ(dialog.items.size(), expected.size());
  size_t i = 0;
  for (const Item& e : expected) {
    // The index moves on before the checks, so failure messages count from 1: a fault in items[0]
    // is reported as 1.
    const DialogItemTemplate& item = dialog.items[i++];
    EXPECT_EQ(item.id, e.id) << i;
    EXPECT_EQ(item.windowClass, e.windowClass) << i;
    EXPECT_STREQ(item.text, e.text) << i;
    EXPECT_EQ(item.x, e.x) << i;
    EXPECT_EQ(item.y, e.y) << i;
    EXPECT_EQ(item.cx, e.cx) << i;
    EXPECT_EQ(item.cy, e.cy) << i;
    EXPECT_EQ(item.style, e.style) << i;
  }
}

// The window's own fields; both templates use the 8-point "MS Sans Serif" at normal weight.
void ExpectWindow(const DialogTemplate& dialog, DWORD style, DWORD exStyle, QRect place,
                  const char* caption) {
  EXPECT_EQ(dialog.style, style) << caption;
  EXPECT_EQ(dialog.exStyle, exStyle) << caption;
  EXPECT_EQ(QRect(dialog.x, dialog.y, dialog.cx, dialog.cy), place) << caption;
  EXPECT_STREQ(dialog.caption, caption);
  EXPECT_EQ(dialog.pointSize, 8) << caption;
  EXPECT_STREQ(dialog.typeFace, "MS Sans Serif") << caption;
  EXPECT_EQ(dialog.weight, 0) << caption;
  EXPECT_FALSE(dialog.italic) << caption;
}

TEST(ResourceTable, MainDialogTemplateIsNumber102WithItsStylesAndControls) {
  const DialogTemplate* main = detail::FindDialogTemplate(102);
  ASSERT_NE(main, nullptr);
  ExpectWindow(*main, 0x90C800C0u, 0x00040000u, QRect(0, 0, 210, 98), "Tolvane");
  EXPECT_EQ(main->charSet, 1);
  const DWORD child = 0x50000000;  // WS_CHILD | WS_VISIBLE
  ExpectItems(
      *main,
      {
          {1, 0x80, "OK", 153, 7, 50, 14, child | 0x00010000 | 0x1},
          {2, 0x80, "Cancel", 153, 23, 50, 14, child | 0x00010000},
          {1000, 0x80, "Zip", 7, 29, 50, 15, child | 0x00010000},
          {1001, 0x80, "Unzip", 7, 70, 50, 15, child | 0x00010000},
          {-1, 0x82, "Press Zip button to add a achieve", 7, 7, 120, 18, child | 0x00020000},
          {-1, 0x82, "Press Unzip button to extract a achieve", 7, 49, 120, 18, child | 0x00020000},
      });
}

TEST(ResourceTable, AboutTemplateIsNumber100WithItsStylesAndControls) {
  const DialogTemplate* about = detail::FindDialogTemplate(100);
  ASSERT_NE(about, nullptr);
  ExpectWindow(*about, 0x80C800C0u, 0u, QRect(0, 0, 235, 55), "About Tolvane");
  // Has to stand before the direct uses of items[0] and items[2]; the count check inside
  // ExpectItems would come too late for them.
  ASSERT_EQ(about->items.size(), 4u);
  // Item has no field for the icon, so its number is checked here, apart from the table.
  EXPECT_EQ(about->items[0].iconId, 128u);
  const DWORD child = 0x50000000;
  // The third item is given its own text as the expected one, so ExpectItems checks only its other
  // fields; the line after the table asks merely that the text isn't empty.
  ExpectItems(*about,
              {
                  {-1, 0x82, nullptr, 11, 17, 20, 20, child | 0x3},
                  {-1, 0x82, "Tolvane Version 1.0", 40, 10, 119, 8, child | 0x00020000 | 0x80},
                  {-1, 0x82, about->items[2].text, 40, 25, 119, 8, child | 0x00020000},
                  {1, 0x80, "OK", 178, 7, 50, 14, child | 0x00020000 | 0x00010000 | 0x1},
              });
  EXPECT_GT(std::strlen(about->items[2].text), 0u);
}

TEST(ResourceTable, String101IsTheAboutEntryAndOthersAreMissing) {
  EXPECT_EQ(AfxLoadString(101), "&About Tolvane...");
  // A missing string comes back as an empty CString, so callers have to test for emptiness.
  EXPECT_TRUE(AfxLoadString(57344).IsEmpty());  // no application title
}

TEST(ResourceTable, VersionBlockHoldsTheStandardStringsInTheirOrder) {
  // An empty value must be present and empty, which differs from a missing one: FindVersionString
  // returns null for that. A nullptr here means that the string must exist but its text isn't
  // compared.
  const char* const expected[][2] = {
      {"CompanyName", ""},
      {"FileDescription", "Tolvane MFC Application"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "Tolvane"},
      {"LegalCopyright", nullptr},
      {"LegalTrademarks", ""},
      {"OriginalFilename", "Tolvane.EXE"},
      {"ProductName", "Tolvane Application"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  for (const auto& entry : expected) {
    const char* value = detail::FindVersionString(entry[0]);
    ASSERT_NE(value, nullptr) << entry[0];
    if (entry[1] != nullptr) {
      EXPECT_STREQ(value, entry[1]) << entry[0];
    }
  }
}

// Icon 128: an icon file of two images, 32x32 and 16x16, 16 colours at 4 bits per pixel.
TEST(ResourceTable, Icon128HoldsA32AndA16PixelImageOf16Colours) {
  const IconResource* icon = detail::FindIconResource(IDR_APP_ICON);
  ASSERT_NE(icon, nullptr);
  QFile file(QString::fromUtf8(icon->file));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Reads a 16-bit little-endian number: the bytes 04 00 give 4 | 0 << 8 = 4. The casts to
  // unsigned char keep a byte of 0x80 or more from being sign-extended where char is signed. There
  // is no range check, so it may be called only after the size check below.
  auto word = [&bytes](int at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  // A 6-byte header and two 16-byte directory entries make 38 bytes, which covers each read that
  // follows; the furthest is byte 29.
  ASSERT_GE(bytes.size(), 6 + 2 * 16);
  EXPECT_EQ(word(2), 1u);  // an icon, not a cursor
  ASSERT_EQ(word(4), 2u);
  const int sizes[] = {32, 16};
  for (int i = 0; i < 2; ++i) {
    // The entries start at 6 and 22. Width, height and colour count are the first three bytes of
    // an entry, and the bit depth is the word 6 bytes in, at 12 and 28.
    const int entry = 6 + 16 * i;
    EXPECT_EQ(static_cast<unsigned char>(bytes[entry]), sizes[i]);
    EXPECT_EQ(static_cast<unsigned char>(bytes[entry + 1]), sizes[i]);
    EXPECT_EQ(static_cast<unsigned char>(bytes[entry + 2]), 16);  // colours
    EXPECT_EQ(word(entry + 6), 4u);                               // bits per pixel
  }
  // The checks above read only the directory. Qt's reader also has to find both images and decode
  // the first, which shows that there is usable pixel data behind it.
  QImageReader reader(QString::fromUtf8(icon->file));
  EXPECT_EQ(reader.imageCount(), 2);
  EXPECT_FALSE(reader.read().isNull());
}

}  // namespace
