// The resources of the resource script, as compiled into the program, against the resource
// table the Qt dialog uses (resource_table.cpp): every field of both dialog templates, the
// strings, the icon's images and the version block, so that the two cannot drift apart.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"
#include "tests/support/scratch_folder.h"
#include "tests/win32/compiled_resources.h"

namespace {

// Each test reads one kind of resource back from the compiled program and compares it with its
// entry in the registered table, or, for the application name and the manifest, with literal text.
// SetResourceTable stores the pointer, and the tests reach it only through Table(). Lists are
// matched by position, so order counts as much as content, and fatal size checks come before the
// indexing. The pointer starts as a constant null, set before any initializer that runs code, so
// an early registration is not overwritten.
const ResourceTable* registeredTable = nullptr;

// Throws instead of dereferencing null, so a missing registration fails the calling test with a
// message.
const ResourceTable& Table() {
  if (registeredTable == nullptr) throw std::runtime_error("resource_table.cpp registered nothing");
  return *registeredTable;
}

// A std::string must not be built from null; a control without text thus compares equal to an
// empty compiled title.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// resource_table.cpp, built into this suite, registers its table here.
void detail::SetResourceTable(const ResourceTable* table) { registeredTable = table; }

TEST(Win32Resources, DialogTemplatesHoldEveryFieldOfTheTable) {
  ASSERT_EQ(Table().dialogs.size(), 2u);
  for (const DialogTemplate& expected : Table().dialogs) {
    SCOPED_TRACE("dialog " + std::to_string(expected.id));
    const CompiledDialog compiled = ReadCompiledDialog(expected.id);
    // The main dialog is in the extended form, the About box in the classic one.
    EXPECT_EQ(compiled.extended, expected.exStyle != 0);
    EXPECT_EQ(compiled.style, expected.style);
    EXPECT_EQ(compiled.exStyle, expected.exStyle);
    EXPECT_EQ(compiled.x, expected.x);
    EXPECT_EQ(compiled.y, expected.y);
    EXPECT_EQ(compiled.cx, expected.cx);
    EXPECT_EQ(compiled.cy, expected.cy);
    EXPECT_FALSE(compiled.hasMenu);
    EXPECT_FALSE(compiled.hasClass);
    EXPECT_EQ(compiled.caption, expected.caption);
    EXPECT_EQ(compiled.pointSize, expected.pointSize);
    EXPECT_EQ(compiled.typeFace, expected.typeFace);
    // Only the extended template form stores weight, italic and character set; the classic form
    // has just the point size and the face name.
    if (compiled.extended) {
      EXPECT_EQ(compiled.weight, expected.weight);
      EXPECT_EQ(compiled.italic, expected.italic);
      EXPECT_EQ(compiled.charSet, expected.charSet);
    }
    // Fatal, because the loop indexes both lists with one i. Controls pair up by position, which
    // is also their tab order.
    ASSERT_EQ(compiled.items.size(), expected.items.size());
    for (size_t i = 0; i < expected.items.size(); ++i) {
      SCOPED_TRACE("control " + std::to_string(i));
      const DialogItemTemplate& item = expected.items[i];
      const CompiledDialogItem& got = compiled.items[i];
      EXPECT_EQ(got.id, item.id);
      EXPECT_EQ(got.classAtom, item.windowClass);
      EXPECT_EQ(got.text, Text(item.text));
      // A control's title is either text or a resource number; the number is what must match the
      // table's icon.
      EXPECT_EQ(got.textResource, item.iconId);
      EXPECT_EQ(got.x, item.x);
      EXPECT_EQ(got.y, item.y);
      EXPECT_EQ(got.cx, item.cx);
      EXPECT_EQ(got.cy, item.cy);
      EXPECT_EQ(got.style, item.style);
      // The expected value is a constant, not a table field: a control given an extended style in
      // the script fails here.
      EXPECT_EQ(got.exStyle, 0u);
    }
  }
}

TEST(Win32Resources, StringTableHoldsTheTablesStrings) {
  // With an empty table the loop would check nothing and the test would still pass.
  ASSERT_FALSE(Table().strings.empty());
  for (const StringResource& expected : Table().strings) {
    EXPECT_EQ(AfxLoadString(expected.id).str(), expected.text) << "string " << expected.id;
  }
  // No application title: the application name then comes from the version block.
  EXPECT_TRUE(AfxLoadString(57344).IsEmpty());
}

TEST(Win32Resources, IconHoldsTheImagesOfTheTablesIconFile) {
  ASSERT_EQ(Table().icons.size(), 1u);
  const IconResource& expected = Table().icons.front();
  const std::string file = expected.file;
  // Keeps what follows the last slash: "res/app.ico" gives "app.ico". Without a slash, npos + 1
  // wraps to 0 and the whole name stays.
  const std::string name = file.substr(file.find_last_of('/') + 1);
  // The icon is read from the source tree when the test runs, so that tree must be present then.
  const std::vector<CompiledIconImage> fromFile =
      ParseIconFile(ReadFileBytes(std::string(TOLVANE_SOURCE_DIR) + "/app/shell/" + name));
  const std::vector<CompiledIconImage> compiled = ReadCompiledIcon(expected.id);
  ASSERT_EQ(compiled.size(), 2u);
  ASSERT_EQ(compiled.size(), fromFile.size());
  for (size_t i = 0; i < compiled.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    // The order is fixed too: the 32-pixel image first, then the 16-pixel one.
    EXPECT_EQ(compiled[i].width, i == 0 ? 32 : 16);
    EXPECT_EQ(compiled[i].height, compiled[i].width);
    EXPECT_EQ(compiled[i].colorCount, 16);
    EXPECT_EQ(compiled[i].bitCount, 4);
    EXPECT_EQ(compiled[i].width, fromFile[i].width);
    EXPECT_EQ(compiled[i].bytes, fromFile[i].bytes);
  }
}

TEST(Win32Resources, VersionBlockHoldsTheTablesVersion) {
  const VersionResource& expected = *Table().version;
  const VersionNode root = ReadCompiledVersion();
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  // Fatal, because the memcpy below reads exactly this many bytes from the block.
  ASSERT_EQ(root.bytes.size(), sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, root.bytes.data(), sizeof(fixed));
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // Packs two 16-bit parts into one DWORD, the earlier part in the upper half: version 1,2,3,4
  // gives 0x00010002 here and 0x00030004 from low.
  const auto high = [](const WORD* parts) { return static_cast<DWORD>(parts[0] << 16 | parts[1]); };
  const auto low = [](const WORD* parts) { return static_cast<DWORD>(parts[2] << 16 | parts[3]); };
  EXPECT_EQ(fixed.dwFileVersionMS, high(expected.fileVersion));
  EXPECT_EQ(fixed.dwFileVersionLS, low(expected.fileVersion));
  EXPECT_EQ(fixed.dwProductVersionMS, high(expected.productVersion));
  EXPECT_EQ(fixed.dwProductVersionLS, low(expected.productVersion));
  EXPECT_EQ(fixed.dwFileFlagsMask, expected.fileFlagsMask);
  EXPECT_EQ(fixed.dwFileFlags, expected.fileFlags);
  EXPECT_EQ(fixed.dwFileOS, expected.fileOS);
  EXPECT_EQ(fixed.dwFileType, expected.fileType);
  EXPECT_EQ(fixed.dwFileSubtype, expected.fileSubtype);
  EXPECT_EQ(fixed.dwFileDateMS, 0u);
  EXPECT_EQ(fixed.dwFileDateLS, 0u);

  // The blocks are taken by index, so the strings must come first and the translation second.
  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& stringInfo = root.children[0];
  EXPECT_EQ(stringInfo.key, "StringFileInfo");
  ASSERT_EQ(stringInfo.children.size(), 1u);
  const VersionNode& strings = stringInfo.children[0];
  EXPECT_EQ(strings.key, expected.stringTable);
  // Every string in the table's order, and no other.
  ASSERT_EQ(strings.children.size(), expected.strings.size());
  for (size_t i = 0; i < expected.strings.size(); ++i) {
    EXPECT_EQ(strings.children[i].key, expected.strings[i].key);
    EXPECT_TRUE(strings.children[i].isText);
    EXPECT_EQ(strings.children[i].text, expected.strings[i].value) << expected.strings[i].key;
  }

  const VersionNode& varInfo = root.children[1];
  EXPECT_EQ(varInfo.key, "VarFileInfo");
  ASSERT_EQ(varInfo.children.size(), 1u);
  EXPECT_EQ(varInfo.children[0].key, "Translation");
  // Two 16-bit values, low byte first, language before code page: 0x0409 and 0x04B0 give the bytes
  // 09 04 B0 04. The list of chars keeps zero bytes, which a C string would end at.
  const std::string translation{
      static_cast<char>(expected.language & 0xFF), static_cast<char>(expected.language >> 8),
      static_cast<char>(expected.codePage & 0xFF), static_cast<char>(expected.codePage >> 8)};
  EXPECT_EQ(varInfo.children[0].bytes, translation);
}

TEST(Win32Resources, ApplicationNameIsTheVersionBlocksInternalName) {
  EXPECT_STREQ(AfxGetAppName(), "Tolvane");
  EXPECT_STREQ(detail::FindVersionString("InternalName"), "Tolvane");
  EXPECT_STREQ(detail::FindVersionString("OriginalFilename"), "Tolvane.EXE");
  // An unknown key gives null, not an empty string, so callers can tell the two apart.
  EXPECT_EQ(detail::FindVersionString("NoSuchKey"), nullptr);
}

TEST(Win32Resources, ManifestAsksForCommonControlsSixDpiAwarenessAndLongPaths) {
  const std::string manifest =
      ReadCompiledResource(RT_MANIFEST, 1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
  // Plain text search: spacing and attribute order must match the manifest exactly. The leading >
  // and the closing tag pin the end of each value, so "false" cannot pass for "true".
  for (const char* setting : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                              ">PerMonitorV2, PerMonitor</dpiAwareness>", ">true</longPathAware>",
                              ">UTF-8</activeCodePage>"}) {
    EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
  }
}
