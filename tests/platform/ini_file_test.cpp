#include "core/locale_info.h"
#include "platform/ini_file.h"
#include "support/core_fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace {

struct IniFileTest : CoreFixture {
    const std::string path = PathOf("test.ini");
};

TEST_F(IniFileTest, OddContentKeepsWhatItCan) {
    WriteFile(path, "orphan=1\n\n[One]\r\n; note=1\r\n Key = a \"b\" \\n \r\nno equals sign\r\n=nameless\r\n[Two\r\n"
                    "[two]\nLong=" +
                        std::string(100'000, 'x') + "\n[ONE]\nkey=second\nLate=caf\xE9 \x80");
    const IniFile ini(path);

    EXPECT_EQ(ini.ReadString("one", "KEY", ""), " a \"b\" \\n ");
    EXPECT_EQ(ini.ReadString("One", "Late", ""), "café €");
    EXPECT_EQ(ini.ReadString("Two", "Long", "").size(), 2047u);
    EXPECT_THAT(ini.Sections(), ElementsAre("One", "two"));
    for (const char* key : {"note", "; note", "no equals sign", "", "orphan", "Long"})
        EXPECT_EQ(ini.ReadString("One", key, "default"), "default") << key;
}

// The encoding is judged line by line: one byte from an ANSI editor turns only its own line into Windows-1252.
TEST_F(IniFileTest, EachLineIsReadAsUtf8WhenItIsUtf8) {
    const struct {
        const char* bytes;
        const char* text;
    } lines[] = {
        {"a=caf\xC3\xA9", "café"},                  // UTF-8
        {"b=caf\xE9", "café"},                      // Windows-1252
        {"c=\xE2\x82\xAC \x80", "â‚¬ €"},           // mixed in one line: the whole line is Windows-1252
        {"d=\xC3\xA9t\xC3\xA9", "été"},             // UTF-8 after a Windows-1252 line
        {"e=\xC0\xAF", "À¯"},                       // an overlong form is not UTF-8
        {"f=\xED\xA0\x80", "í\xC2\xA0€"},           // nor is a surrogate
        {"g=\xF0\x9F\x9A\x97", "\xF0\x9F\x9A\x97"}, // a four-byte character is
        {"h=\xC3", "Ã"},                            // a sequence cut by the line end
    };
    std::string file = "[S]\r\n";
    for (const auto& line : lines)
        file += std::string(line.bytes) + (line.bytes[0] == 'c' ? "\r" : "\r\n");
    WriteFile(path, file);
    IniFile ini(path);
    for (const auto& line : lines)
        EXPECT_EQ(ini.ReadString("S", std::string(1, line.bytes[0]), "?"), line.text) << line.bytes;

    // A write keeps the UTF-8 lines' bytes and gives the others as UTF-8 of what was read.
    ASSERT_TRUE(ini.WriteString("S", "z", "1"));
    const std::string written = ReadFile(path);
    EXPECT_THAT(written, HasSubstr("a=caf\xC3\xA9\r\nb=caf\xC3\xA9\r\n"));
    EXPECT_THAT(written, HasSubstr("g=\xF0\x9F\x9A\x97\r\n"));
}

TEST_F(IniFileTest, ValueOfTheWrongFormGivesTheDefault) {
    WriteFile(path, "[N]\nhex=0x1F\nneg= -12 \nword=12a\nhuge=99999999999\nempty=\ncomma=7,85\npoint=7.85\ntwo=2\n");
    const IniFile ini(path);

    EXPECT_EQ(ini.ReadInteger("N", "hex", 7), 31);
    EXPECT_EQ(ini.ReadInteger("N", "neg", 7), -12);
    for (const char* key : {"word", "huge", "empty", "comma", "missing"})
        EXPECT_EQ(ini.ReadInteger("N", key, 7), 7) << key;
    EXPECT_TRUE(ini.ReadBool("N", "two", false));
    EXPECT_EQ(ini.ReadFloat("N", "word", 1.5f), 1.5f);
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        SYS_InitLocale(QLocale(locale));
        EXPECT_EQ(ini.ReadFloat("N", "comma", 0), 7.85f) << locale;
        EXPECT_EQ(ini.ReadFloat("N", "point", 0), 7.85f) << locale;
    }
}

TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLines) {
    WriteFile(path, "; head\r\n[A]\r\nx=1\r\nstray\r\n\r\n[B]\r\ny=2\r\n");
    IniFile first(path);
    IniFile second(path);
    SYS_InitLocale(QLocale("de_DE"));

    EXPECT_TRUE(first.WriteInteger("a", "X", 5));
    EXPECT_TRUE(second.WriteFloat("A", "f", 7.85f)); // must not undo the other object's write
    EXPECT_TRUE(first.WriteString("C", "z", "µ\r\n[B]"));
    EXPECT_EQ(ReadFile(path), "; head\r\n[A]\r\nx=5\r\nf=7,85\r\nstray\r\n\r\n[B]\r\ny=2\r\n[C]\r\nz=µ  [B]\r\n");
    EXPECT_THAT(QDir(home.path()).entryList(QDir::Files), ElementsAre("test.ini"));
}

TEST_F(IniFileTest, AnUpdateReachesTheDiskAsAWhole) {
    EXPECT_TRUE(IniFile(path).Update([&](IniFile& ini) {
        ini.WriteBool("A", "x", true);
        EXPECT_EQ(ReadFile(path), "");
        ini.WriteBool("A", "y", false);
    }));
    EXPECT_EQ(ReadFile(path), "[A]\r\nx=1\r\ny=0\r\n");

    IniFile nowhere(PathOf("missing/test.ini"));
    EXPECT_FALSE(nowhere.WriteInteger("A", "x", 1));
    EXPECT_FALSE(nowhere.ValueExists("A", "x"));
}

// Only the first bytes of a file can be a byte-order mark; anywhere else U+FEFF is part of the text.
TEST_F(IniFileTest, AByteOrderMarkIsTakenOnlyAtTheStartOfTheFile) {
    const std::string mark = "\xEF\xBB\xBF";
    WriteFile(path, mark + "[A]\r\nx=" + mark + "one\r\n");
    IniFile ini(path);
    EXPECT_THAT(ini.Sections(), ElementsAre("A"));
    EXPECT_EQ(ini.ReadString("A", "x", ""), mark + "one");

    EXPECT_TRUE(ini.WriteString("A", "y", mark + "two"));
    EXPECT_TRUE(ini.WriteString("A", "x", mark));
    EXPECT_EQ(ReadFile(path), "[A]\r\nx=" + mark + "\r\ny=" + mark + "two\r\n");
    EXPECT_EQ(IniFile(path).ReadString("A", "y", ""), mark + "two");
}

} // namespace

namespace {

TEST_F(IniFileTest, WholeSectionsAreReadReplacedAndErased) {
    WriteFile(path, "; head\n[A]\nx=1\n\n[b]\ny=2\nY=3\n[B]\nz=4\n[C]\nw=5\n");
    IniFile ini(path);
    EXPECT_TRUE(ini.SectionExists("B"));
    EXPECT_FALSE(ini.SectionExists("D"));
    EXPECT_THAT(ini.ReadSection("B"),
                ElementsAre(std::pair<std::string, std::string>("y", "2"), std::pair("Y", "3"), std::pair("z", "4")));

    ASSERT_TRUE(ini.WriteSection("B", {{"new", "a=b\r\nc"}}));
    ASSERT_TRUE(ini.WriteSection("D", {{"k", " v "}}));
    ASSERT_TRUE(ini.EraseSection("a"));
    EXPECT_THAT(ReadLines(path), ElementsAre("; head", "[b]", "new=a=b  c", "[C]", "w=5", "[D]", "k= v "));
    EXPECT_EQ(IniFile(path).ReadString("D", "K", ""), " v ");
}

} // namespace

namespace {

// Keys added in any order land where a write of each at once would put it: after the last value of their section, a
// new section at the end, and reads see them before and after the file is written.
TEST_F(IniFileTest, AddedKeysKeepTheOrderOfTheFile) {
    WriteFile(path, "[A]\r\na=1\r\n; about B\r\n[B]\r\nb=2\r\n\r\n[a]\r\nlate=3\r\n; end\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.Update([](IniFile& file) {
        file.WriteString("A", "x", "1");
        file.WriteString("C", "c", "1");
        file.WriteString("b", "y", "2");
        file.WriteString("a", "z", "3");
        file.WriteString("D", "d", "4");
        file.WriteString("C", "c2", "5");
        file.WriteString("A", "x", "changed");
        file.WriteString("c", "C", "again");
        EXPECT_EQ(file.ReadString("C", "c2", ""), "5");
    }));
    const std::string written =
        "[A]\r\na=1\r\n; about B\r\n[B]\r\nb=2\r\ny=2\r\n\r\n[a]\r\nlate=3\r\nx=changed\r\nz=3\r\n"
        "; end\r\n[C]\r\nc=again\r\nc2=5\r\n[D]\r\nd=4\r\n";
    EXPECT_EQ(ReadFile(path), written);
    EXPECT_THAT(ini.Sections(), ElementsAre("A", "B", "C", "D"));
    EXPECT_THAT(ini.ReadSection("a"), ElementsAre(std::pair<std::string, std::string>("a", "1"), std::pair("late", "3"),
                                                  std::pair("x", "changed"), std::pair("z", "3")));
    EXPECT_THAT(ini.ReadSection("C"),
                ElementsAre(std::pair<std::string, std::string>("c", "again"), std::pair("c2", "5")));
    // Then a section written whole, with keys added before and after.
    ASSERT_TRUE(ini.Update([](IniFile& file) {
        file.WriteString("B", "w", "0");
        file.WriteSection("C", {{"only", "1"}});
        file.WriteString("C", "after", "2");
        file.EraseSection("D");
    }));
    EXPECT_EQ(ReadFile(path),
              "[A]\r\na=1\r\n; about B\r\n[B]\r\nb=2\r\ny=2\r\nw=0\r\n\r\n[a]\r\nlate=3\r\nx=changed\r\nz=3\r\n"
              "; end\r\n[C]\r\nonly=1\r\nafter=2\r\n");
    const IniFile reread(path);
    EXPECT_EQ(reread.ReadString("C", "AFTER", ""), "2");
    EXPECT_FALSE(reread.SectionExists("D"));

    // A section erased goes with its comments and both its pieces; written again, it comes back at the end.
    ASSERT_TRUE(ini.Update([](IniFile& file) {
        file.EraseSection("A");
        EXPECT_FALSE(file.ValueExists("a", "late"));
        EXPECT_THAT(file.Sections(), ElementsAre("B", "C"));
        file.WriteString("a", "back", "1");
        file.WriteString("B", "v", "1");
        file.EraseSection("C");
        file.WriteSection("E", {{"e", "1"}, {"e", "2"}});
        EXPECT_EQ(file.ReadString("E", "e", ""), "1");
        EXPECT_THAT(file.Sections(), ElementsAre("B", "a", "E"));
    }));
    EXPECT_EQ(ReadFile(path), "[B]\r\nb=2\r\ny=2\r\nw=0\r\nv=1\r\n\r\n[a]\r\nback=1\r\n[E]\r\ne=1\r\ne=2\r\n");
    EXPECT_THAT(IniFile(path).Sections(), ElementsAre("B", "a", "E"));
    EXPECT_THAT(ini.ReadSection("B"), ElementsAre(std::pair<std::string, std::string>("b", "2"), std::pair("y", "2"),
                                                  std::pair("w", "0"), std::pair("v", "1")));
}

// A file is read once, and again when it has changed: whoever changed it, however, also within the clock's tick.
TEST_F(IniFileTest, AChangedFileIsReadAgain) {
    const auto inPlace = [&](const std::string& bytes) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << bytes;
    };
    const auto settle = [&] { // as a file last written long ago
        const timespec times[2] = {{.tv_sec = 1'000'000'000, .tv_nsec = 0}, {.tv_sec = 1'000'000'000, .tv_nsec = 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    const struct {
        const char* how;
        std::function<void()> change;
        const char* read;
    } cases[] = {
        {"in place, the same length", [&] { inPlace("[S]\r\nk=2\r\n"); }, "2"},
        {"in place, its time put back", [&] { inPlace("[S]\r\nk=2\r\n"), settle(); }, "2"},
        {"in place, longer", [&] { inPlace("[S]\r\nk=22\r\n"); }, "22"},
        {"replaced by another file", [&] { WriteFile(path, "[S]\r\nk=2\r\n"); }, "2"},
        {"by another object", [&] { ASSERT_TRUE(IniFile(path).WriteString("S", "k", "2")); }, "2"},
        {"removed", [&] { QFile::remove(QString::fromStdString(path)); }, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        for (const bool settled : {false, true}) {
            inPlace("[S]\r\nk=1\r\n");
            if (settled)
                settle();
            EXPECT_EQ(IniFile(path).ReadString("S", "k", "none"), "1");
            EXPECT_EQ(IniFile(path).ReadString("S", "k", "none"), "1");
            c.change();
            const std::string now = IniFile(path).ReadString("S", "k", "none");
            EXPECT_EQ(now, c.read) << settled;
            // A write starts from what the disk holds, not from what was read before.
            ASSERT_TRUE(IniFile(path).WriteString("S", "other", "x"));
            EXPECT_EQ(IniFile(path).ReadString("S", "k", "none"), now);
        }
    }
}

} // namespace
