#include "preview/icons/icon_library.h"

#include <gtest/gtest.h>

#include "preview/icons/test_support.h"
#include "runtime/memory_file_system.h"

namespace voxmere::preview {
namespace {

TEST(IconLibrary, OnlyBareDosNamesAreLookedUp) {
  for (const char* name :
       {"CHESS.ICN", "chess.icn", "MEOW3", "WORLD-1.ICN", "A", "12345678.X", "~$!#%&'(.)@^"}) {
    EXPECT_TRUE(isBareDosName(name)) << name;
  }
  for (const char* name :
       {"", ".ICN", "..", "../CHESS.ICN", "ICONS/CHESS.ICN", "ICONS\\CHESS.ICN", "C:CHESS.ICN",
        "C:\\CHESS.ICN", "/etc/passwd", "123456789.ICN", "CHESS.ICON", "CHESS.", "CH ESS.ICN",
        "A.B.C", "CHESS\x01.ICN", "CHESS*.ICN", "\xE9T\xE9.ICN"}) {
    EXPECT_FALSE(isBareDosName(name)) << name;
  }
  EXPECT_EQ(iconFileName("meow3"), "MEOW3.ICN");
  EXPECT_EQ(iconFileName("Chess.Icn"), "CHESS.ICN");
  EXPECT_EQ(iconFileName("LOOK.MSK"), "LOOK.MSK");
}

TEST(IconLibrary, TheFoldersAreSearchedInOrderInAnyLetterCase) {
  MemoryFileSystem files;
  files.addDirectory("mine");
  files.addFile("mine/chess.icn", iconFileOf(2, 2, 4));
  files.addDirectory("board");
  files.addFile("board/CHESS.ICN", iconFileOf(2, 2, 9));
  files.addFile("board/LOOK.ICN", iconFileOf(3, 1, 14));
  IconLibrary icons(files, {"mine", "board"});

  IconLookup chess = icons.find("Chess");
  ASSERT_NE(chess.image, nullptr) << chess.problem;
  EXPECT_EQ(chess.image->pixels, std::vector<uint8_t>(4, 4));  // the first folder's
  IconLookup look = icons.find("look.icn");
  ASSERT_NE(look.image, nullptr) << look.problem;
  EXPECT_EQ(look.image->pixels, std::vector<uint8_t>(3, 14));

  EXPECT_EQ(icons.find("MEOW").problem, "no icon MEOW.ICN");
  EXPECT_EQ(icons.find("../board/LOOK.ICN").problem, "not a bare DOS file name");
  EXPECT_EQ(IconLibrary().find("CHESS.ICN").problem, "no icon CHESS.ICN");
}

TEST(IconLibrary, EachIconIsReadOnce) {
  MemoryFileSystem files;
  files.addFile("CHESS.ICN", iconFileOf(2, 2, 4));
  IconLibrary icons(files, {"."});
  ASSERT_NE(icons.find("CHESS").image, nullptr);
  int opened = files.callCount(FileCall::kOpenRegularFile);
  for (int i = 0; i < 10; ++i) ASSERT_NE(icons.find("chess.icn").image, nullptr);
  EXPECT_EQ(files.callCount(FileCall::kOpenRegularFile), opened);
}

// However many names a scene looks up, and however often an icon the cache
// cannot keep is read again, each folder is listed once.
TEST(IconLibrary, EachFolderIsListedOnce) {
  MemoryFileSystem files;
  files.addDirectory("mine");
  files.addFile("mine/HUGE.ICN", iconFileOf(640, 350, 3));
  for (const char* name : {"ONE.ICN", "TWO.ICN", "THREE.ICN", "FOUR.ICN", "FIVE.ICN"}) {
    files.addFile(name, iconFileOf(640, 350, 5));
  }
  IconLibrary icons(files, {"mine", "."});
  for (int round = 0; round < 3; ++round) {
    for (const char* name : {"ONE", "TWO", "THREE", "FOUR", "FIVE", "HUGE"}) {
      ASSERT_NE(icons.find(name).image, nullptr) << name;
    }
    for (int missing = 0; missing < 20; ++missing) {
      EXPECT_EQ(icons.find("NO" + std::to_string(missing)).image, nullptr);
    }
  }
  EXPECT_EQ(files.callCount(FileCall::kListFolder) + files.callCount(FileCall::kFindFile) +
                files.callCount(FileCall::kFindEntries),
            2);
  EXPECT_GT(files.callCount(FileCall::kOpenRegularFile), 6) << "some icons were read again";
}

// Only a regular file is an icon: a link, a folder or a FIFO of an icon's
// name is passed over for the next folder's file, and named where no folder
// has one; an entry that the listing took for a file and is a link by the
// time it is opened is not read either.
TEST(IconLibrary, OnlyARegularFileIsAnIcon) {
  MemoryFileSystem files;
  files.addDirectory("mine");
  files.addFile("elsewhere", iconFileOf(1, 1, 4));
  files.addLink("mine/LINK.ICN", "elsewhere");
  files.addDirectory("mine/FOLDER.ICN");
  files.addSpecialFile("mine/FIFO.ICN");
  for (const char* name : {"LINK.ICN", "FOLDER.ICN", "FIFO.ICN"}) {
    files.addFile(name, iconFileOf(1, 1, 9));
  }
  IconLibrary icons(files, {"mine", "."});
  for (const char* name : {"LINK", "FOLDER", "FIFO"}) {
    IconLookup found = icons.find(name);
    ASSERT_NE(found.image, nullptr) << name << ": " << found.problem;
    EXPECT_EQ(found.image->pixels, std::vector<uint8_t>{9}) << name;
  }
  IconLibrary mineOnly(files, {"mine"});
  EXPECT_EQ(mineOnly.find("LINK").problem, "mine/LINK.ICN: is a symbolic link, not read");
  EXPECT_EQ(mineOnly.find("FOLDER").problem, "mine/FOLDER.ICN: is a folder, not read");
  EXPECT_EQ(mineOnly.find("FIFO").problem, "mine/FIFO.ICN: is a FIFO or a device, not read");

  files.addFile("mine/SWAPPED.ICN", iconFileOf(1, 1, 4));
  IconLibrary listedFirst(files, {"mine"});
  EXPECT_EQ(listedFirst.find("NONE").problem, "no icon NONE.ICN");
  files.addLink("mine/SWAPPED.ICN", "elsewhere");
  EXPECT_EQ(listedFirst.find("SWAPPED").problem, "mine/SWAPPED.ICN: is a symbolic link, not read");
}

TEST(IconLibrary, ABrokenIconFileIsRefusedAndNamed) {
  MemoryFileSystem files;
  files.addFile("SHORT.ICN", std::string("\x07\x00", 2));
  files.addFile("BIG.ICN", iconFileOf(8, 1, 1) + std::string(200 * 1024, '\0'));
  files.addFile("LOCKED.ICN", iconFileOf(8, 1, 1));
  files.failCall(FileCall::kOpenRegularFile, FileFailure::kAccessRefused);
  IconLibrary icons(files, {"."});
  EXPECT_EQ(icons.find("SHORT").problem, "SHORT.ICN: Permission denied");  // the failed open
  IconLibrary again(files, {"."});
  EXPECT_EQ(again.find("SHORT").problem, "SHORT.ICN is no icon: shorter than an icon's header");
  const int reads = files.callCount(FileCall::kRead);
  EXPECT_EQ(again.find("BIG").problem, "BIG.ICN: larger than a screen's image");
  EXPECT_EQ(files.callCount(FileCall::kRead), reads) << "the big one is not read";
}

TEST(IconLibrary, BesideTheSceneItsFolderThenAnIconsFolder) {
  MemoryFileSystem files;
  files.addDirectory("board");
  files.addDirectory("board/Icons");
  files.addFile("board/Icons/CHESS.ICN", iconFileOf(1, 1, 2));
  files.addFile("board/MENU.RIP", "");
  EXPECT_EQ(IconLibrary::besideScene(files, "board/MENU.RIP"),
            (std::vector<std::string>{"board/", "board/Icons"}));
  IconLibrary icons(files, IconLibrary::besideScene(files, "board/MENU.RIP"));
  EXPECT_NE(icons.find("CHESS").image, nullptr);

  MemoryFileSystem bare;
  bare.addFile("MENU.RIP", "");
  EXPECT_EQ(IconLibrary::besideScene(bare, "MENU.RIP"), (std::vector<std::string>{"."}));
}

}  // namespace
}  // namespace voxmere::preview
