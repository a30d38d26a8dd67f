/*
 * Tests the station status page by building it on a throwaway host widget inside a test folder and
 * checking what it shows, what it writes and what it reads back. View writes NetCfg.cfg, and each
 * new Build reads it back, so a test writes or clicks first and then rebuilds to see the result.
 * StationLED drives the row pictures, the settings buttons and the stored states, and the settings
 * buttons and Button1 work with the browser path kept in IEPATH.log. TestSeams queue file-dialog
 * answers and record the dialogs and program starts that the page asks for.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <optional>

#include "PageTestFolder.h"
#include "TestSeams.h"
#include "fmClientStatus.h"

namespace {

// NetCfg.cfg as the page writes it for eight empty stations.
std::string EmptyConfigFile() {
    // Each station is a block of four CRLF-ended lines with a blank after every colon, so the
    // block for station 1 is "Station: 1\r\nStName: \r\nAddress: \r\nPort: \r\n", 41 characters.
    std::string text;
    for (int station = 1; station <= 8; ++station) {
        text += "Station: " + std::to_string(station) + "\r\nStName: \r\nAddress: \r\nPort: \r\n";
    }
    return text;
}

// Gives each test a fresh page and reads rows, writability and LED pictures back through the
// page's own widgets.
class ClientStatusTest : public PageTestFolder {
  protected:
    void TearDown() override {
        // The page is a child of host_, so it goes with its host before the base class's teardown
        // runs.
        host_.reset();
        PageTestFolder::TearDown();
    }

    TFrameClientStatus& Build() {
        // Replacing host_ destroys the previous host and page, so a reference returned by an
        // earlier Build no longer refers to a live page; after a rebuild the tests use page_ or
        // the new return value.
        host_ = std::make_unique<QWidget>();
        page_ = new TFrameClientStatus(host_.get());
        return *page_;
    }

    // The defaulted == lets a whole row be compared in one EXPECT_EQ, and Row{} is the all-empty
    // row.
    struct Row {
        std::string name;
        std::string address;
        std::string port;
        bool operator==(const Row&) const = default;
    };
    Row RowOf(int row) const {
        return {page_->NameEd[row]->Text(), page_->AddressEd[row]->Text(),
                page_->PortEd[row]->Text()};
    }
    // Every edit must be coloured clWindow when writable and clMenuBar when read-only; a wrong
    // colour fails the test but does not change the result, which is false at the first read-only
    // edit.
    bool RowWritable(int row) const {
        for (const TEdit* edit : {page_->NameEd[row], page_->AddressEd[row], page_->PortEd[row]}) {
            const bool writable = !edit->ReadOnly();
            EXPECT_EQ(edit->Color(), writable ? clWindow : clMenuBar);
            if (!writable) {
                return false;
            }
        }
        return true;
    }
    // The index of the LED picture a row shows, or -1.
    int PictureOf(int row) const {
        // The first image of ImageList1 that equals the row's picture gives the index.
        for (int k = 0; k < page_->ImageList1.Count(); ++k) {
            if (page_->StationImg[row]->Picture() == page_->ImageList1.Image(k)) {
                return k;
            }
        }
        return -1;
    }

    std::unique_ptr<QWidget> host_;
    TFrameClientStatus* page_ = nullptr;  // owned by host_
};

// With no NetCfg.cfg the page starts with every row empty and read-only, picture 0 and stored
// state 0.
TEST_F(ClientStatusTest, WithoutAFileAllRowsAreEmptyAndViewWritesEmptyRecords) {
    TFrameClientStatus& page = Build();
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(RowOf(row), (Row{}));
        EXPECT_FALSE(RowWritable(row));
        EXPECT_EQ(PictureOf(row), 0);
        EXPECT_EQ(page.StationState[row], 0);
        // The button tags hold the 1-based station number, so row 0 carries tag 1.
        EXPECT_EQ(page.CallIEBtn[row]->Tag, row + 1);
    }
    page.bnViewClick(page.bnView);
    EXPECT_EQ(ReadText(PathOf("NetCfg.cfg")), EmptyConfigFile());
    // The rebuilt page reads the file that View has just written and still shows empty rows.
    Build();
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(RowOf(row), (Row{}));
    }
}

// Edit must come first so that the rows are writable; View then copies the edits into CfgInfo and
// writes the file.
TEST_F(ClientStatusTest, ViewWritesTheEditsAndTheNextStartReadsThem) {
    TFrameClientStatus& page = Build();
    page.bnEditClick(page.bnEdit);
    page.NameEd[0]->SetText("North");
    page.AddressEd[0]->SetText("192.168.101.101");
    page.PortEd[0]->SetText("5000");
    // The text is set directly, so the name keeps all 15 characters in CfgInfo, in the file and
    // after the rebuild.
    page.NameEd[7]->SetText("LongerThanEight");  // more than the operator may type
    page.PortEd[7]->SetText("6001");
    page.bnViewClick(page.bnView);
    EXPECT_EQ(page.CfgInfo[0].Address, "192.168.101.101");
    EXPECT_EQ(page.CfgInfo[7].StName, "LongerThanEight");

    // The expected text is the empty file with its first and last blocks swapped out; the first
    // block is 41 characters long.
    std::string expected = EmptyConfigFile();
    expected.replace(0, std::string("Station: 1\r\nStName: \r\nAddress: \r\nPort: \r\n").size(),
                     "Station: 1\r\nStName: North\r\nAddress: 192.168.101.101\r\nPort: 5000\r\n");
    const std::string last = "Station: 8\r\nStName: \r\nAddress: \r\nPort: \r\n";
    expected.replace(expected.size() - last.size(), last.size(),
                     "Station: 8\r\nStName: LongerThanEight\r\nAddress: \r\nPort: 6001\r\n");
    EXPECT_EQ(ReadText(PathOf("NetCfg.cfg")), expected);

    // From here the earlier page reference is gone, so the new page is reached through page_.
    Build();
    EXPECT_EQ(RowOf(0), (Row{"North", "192.168.101.101", "5000"}));
    EXPECT_EQ(RowOf(7), (Row{"LongerThanEight", "", "6001"}));
    EXPECT_EQ(page_->CfgInfo[0].Port, "5000");
}

// On reading, a value is cut at its first blank, so "Hall West" comes back as "Hall".
TEST_F(ClientStatusTest, ANameOfTwoWordsComesBackAsItsFirstWord) {
    TFrameClientStatus& page = Build();
    page.NameEd[2]->SetText("Hall West");
    page.bnViewClick(page.bnView);
    Build();
    EXPECT_EQ(RowOf(2).name, "Hall");
}

// Each written line is cut to 78 characters before its CRLF: "StName: " (8) + 70, "Address: " (9)
// + 69 and "Port: " (6) + 72 are all 78, and the next block follows directly after the kept line
// end.
TEST_F(ClientStatusTest, ValuesTooLongForTheLineBufferAreCutAndKeepTheLineEnd) {
    TFrameClientStatus& page = Build();
    page.NameEd[0]->SetText(std::string(75, 'n'));
    page.AddressEd[0]->SetText(std::string(90, 'a'));
    page.PortEd[0]->SetText(std::string(72, '9'));
    page.bnViewClick(page.bnView);
    const std::string text = ReadText(PathOf("NetCfg.cfg"));
    const std::string expected = "Station: 1\r\nStName: " + std::string(70, 'n') +
                                 "\r\nAddress: " + std::string(69, 'a') +
                                 "\r\nPort: " + std::string(72, '9') + "\r\nStation: 2\r\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

// row is the 0-based row that should hold the three values, and every other row must stay empty.
struct ConfigCase {
    const char* name;
    std::string file;
    int row;
    std::string stName;
    std::string address;
    std::string port;
};

TEST_F(ClientStatusTest, ReadsTheLinesItUnderstandsAndIgnoresTheRest) {
    // This line is 9 + 70 + 4 = 83 characters, so the first 79-character read ends just after the
    // x's.
    const std::string longLine = "Address: " + std::string(70, 'x') + "tail";
    // A Station line outside 1 to 8, or one without a number, drops the current station, so the
    // keys after it land nowhere. A key without a colon is ignored, while a key with a colon and
    // nothing after it empties the value. A value keeps its inner colons and is cut at its first
    // blank, and a second block for the same station changes only the keys it names.
    const ConfigCase cases[] = {
        {"keys in any case", "station: 2\r\nSTNAME: Two\naddress: 10.0.0.2\r\nPORT:  23\r\n", 1,
         "Two", "10.0.0.2", "23"},
        {"a line before the first Station", "StName: Lost\r\nStation: 1\r\nPort: 7\r\n", 0, "", "",
         "7"},
        {"Station 0", "Station: 3\r\nStation: 0\r\nStName: Zero\r\n", 2, "", "", ""},
        {"Station 9", "Station: 3\r\nStation: 9\r\nStName: Nine\r\n", 2, "", "", ""},
        {"a negative Station", "Station: -3\r\nStName: Neg\r\nStation: 3\r\nPort: 1\r\n", 2, "", "",
         "1"},
        {"Station with letters", "Station: 3\r\nStation: abc\r\nStName: Abc\r\n", 2, "", "", ""},
        {"Station without value", "Station: 3\r\nStation:\r\nStName: None\r\n", 2, "", "", ""},
        {"a key alone on its line", "Station: 4\r\nStName: Four\r\nStName\r\n", 3, "Four", "", ""},
        {"a key with its colon only", "Station: 4\r\nStName: Four\r\nStName:\r\n", 3, "", "", ""},
        {"a colon inside the value", "Station: 5\r\nAddress: http://a:80\r\n", 4, "", "http://a:80",
         ""},
        {"blanks and colons before the key", "Station: 5\r\n : :Port: 99 rest\r\n", 4, "", "",
         "99"},
        {"a station named twice", "Station: 6\r\nStName: A\r\nPort: 1\r\nStation: 6\r\nPort: 2\r\n",
         5, "A", "", "2"},
        {"an unknown key keeps the station", "Station: 7\r\nColour: red\r\nPort: 3\r\n", 6, "", "",
         "3"},
        {"a last line without line end", "Station: 8\r\nAddress: 10.0.0.8", 7, "", "10.0.0.8", ""},
        // 79 characters are one read: the value ends with the piece, "tail" is a line of its own.
        {"a line of more than 79 characters", "Station: 1\r\n" + longLine + "\r\n", 0, "",
         std::string(70, 'x'), ""},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written before Build because the page reads it only when it is built.
        WriteText(PathOf("NetCfg.cfg"), c.file);
        Build();
        EXPECT_EQ(RowOf(c.row), (Row{c.stName, c.address, c.port}));
        for (int row = 0; row < 8; ++row) {
            if (row != c.row) {
                EXPECT_EQ(RowOf(row), (Row{})) << "row " << row;
            }
        }
    }
}

// "StName: " plus 71 n's is 79 characters, so the first read ends at the last n and "Port: 44" is
// read as a line of its own for station 2.
TEST_F(ClientStatusTest, TheRestOfALongLineIsReadAsALineOfItsOwn) {
    // The second piece starts with a key of its own.
    WriteText(PathOf("NetCfg.cfg"),
              "Station: 2\r\nStName: " + std::string(71, 'n') + "Port: 44\r\n");
    Build();
    EXPECT_EQ(RowOf(1), (Row{std::string(71, 'n'), "", "44"}));
}

// Each case gives the picture index, whether the row's settings button is enabled and the value
// stored in StationState.
TEST_F(ClientStatusTest, StationLedShowsEachState) {
    const struct {
        LinkState state;
        int picture;
        bool settingEnabled;
        int stored;
    } cases[] = {{lsDisconnected, 0, true, 0},
                 {lsConnecting, 3, true, 1},
                 {lsConnected, 1, false, 2},
                 {lsFailed, 2, true, 0},
                 {lsDropLink, 2, true, 0},
                 {static_cast<LinkState>(5), 0, true, 0}};  // no state: drawn as disconnected
    TFrameClientStatus& page = Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The two calls leave row 3 showing something other than the case's picture, so each case
        // has to set its own look; StationLED takes the 1-based station, so station 4 is row 3.
        page.StationLED(4, lsConnected);  // start from a different look
        page.StationLED(4, lsConnecting);
        page.StationLED(4, c.state);
        EXPECT_EQ(PictureOf(3), c.picture);
        EXPECT_EQ(page.CallIEBtn[3]->Enabled(), c.settingEnabled);
        EXPECT_EQ(page.StationState[3], c.stored);
    }
}

// PictureSets counts the picture assignments, so comparing the counts also shows that no row was
// set again to the same picture.
TEST_F(ClientStatusTest, StationLedOutsideOneToEightChangesNothing) {
    TFrameClientStatus& page = Build();
    std::vector<int> before;
    for (const TImage* image : page.StationImg) {
        before.push_back(image->PictureSets());
    }
    page.StationLED(0, lsConnected);
    page.StationLED(9, lsConnected);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(page.StationImg[row]->PictureSets(), before[row]);
        EXPECT_TRUE(page.CallIEBtn[row]->Enabled());
        EXPECT_EQ(page.StationState[row], 0);
    }
}

// Edit opens only rows whose stored state is 0. lsFailed stores 0, so station 1 (row 0) opens,
// while connected (2) and connecting (1) keep rows 1 and 2 read-only. Row 3 was never touched and
// opens. Edit and View enable each other in turn, and View closes every row.
TEST_F(ClientStatusTest, EditOpensOnlyRowsThatCountAsDisconnected) {
    TFrameClientStatus& page = Build();
    page.StationLED(1, lsFailed);  // counts as disconnected
    page.StationLED(2, lsConnected);
    page.StationLED(3, lsConnecting);
    page.bnEditClick(page.bnEdit);
    EXPECT_FALSE(page.bnEdit->Enabled());
    EXPECT_TRUE(page.bnView->Enabled());
    EXPECT_TRUE(RowWritable(0));
    EXPECT_FALSE(RowWritable(1));
    EXPECT_FALSE(RowWritable(2));
    EXPECT_TRUE(RowWritable(3));
    page.bnViewClick(page.bnView);
    EXPECT_TRUE(page.bnEdit->Enabled());
    EXPECT_FALSE(page.bnView->Enabled());
    for (int row = 0; row < 8; ++row) {
        EXPECT_FALSE(RowWritable(row)) << row;
    }
}

// NetCfg.cfg goes to the current folder at the time of the click, but IEPATH.log goes to the
// folder that was current when the page was built; a cancelled browse still writes IEPATH.log.
TEST_F(ClientStatusTest, ViewWritesIntoTheCurrentFolderWhileTheBrowserPathStaysAtStart) {
    TFrameClientStatus& page = Build();
    std::filesystem::create_directory(PathOf("later"));
    std::filesystem::current_path(PathOf("later"));
    page.bnViewClick(page.bnView);
    TestSeams::QueueFileDialogAnswer(std::nullopt);
    page.Button1Click(page.Button1);
    EXPECT_TRUE(std::filesystem::exists(PathOf("later/NetCfg.cfg")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("NetCfg.cfg")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("IEPATH.log")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("later/IEPATH.log")));
}

// A case with no expected record must start no program.
struct BrowserCase {
    const char* name;
    std::optional<std::string> browserFile;  // IEPATH.log, or none
    std::string address;
    std::optional<TestSeams::ProgramStartRecord> expected;
};

TEST_F(ClientStatusTest, SettingStartsTheBrowserWithTheAddressAsItsOneArgument) {
    // 65 + 1 blank + 13 characters of address make 79 and are started, but a 14-character address
    // makes 80 and is refused; path78 leaves 78 + 1 + 1 = 80.
    const std::string path65 = "/opt/" + std::string(60, 'b');
    const std::string path78 = "/opt/" + std::string(73, 'b');  // no room for blank and address
    // A trailing line end is dropped from the path, and the address stays one argument even with
    // blanks or a semicolon. An empty address, an address that begins with "--" and an IEPATH.log
    // that is empty or all blanks start nothing.
    const BrowserCase cases[] = {
        {"default path", std::nullopt, "192.168.101.101",
         TestSeams::ProgramStartRecord{"/usr/bin/x-www-browser", {"192.168.101.101"}}},
        {"chosen path", "/opt/web/browser", "10.0.0.1",
         TestSeams::ProgramStartRecord{"/opt/web/browser", {"10.0.0.1"}}},
        {"path with its line end", "/opt/web/browser\r\n", "10.0.0.1",
         TestSeams::ProgramStartRecord{"/opt/web/browser", {"10.0.0.1"}}},
        {"an address with blanks stays one argument", std::nullopt, "a b;c",
         TestSeams::ProgramStartRecord{"/usr/bin/x-www-browser", {"a b;c"}}},
        {"command line of 79 characters", path65, "1.2.3.4.5.6.7",
         TestSeams::ProgramStartRecord{path65, {"1.2.3.4.5.6.7"}}},
        {"command line of 80 characters", path65, "1.2.3.4.5.6.78", std::nullopt},
        {"no room for the address", path78, "1", std::nullopt},
        {"empty address", std::nullopt, "", std::nullopt},
        {"an address that is an option", std::nullopt, "--new-window", std::nullopt},
        {"empty IEPATH.log", "", "192.168.101.101", std::nullopt},
        {"IEPATH.log of blanks", "   ", "192.168.101.101", std::nullopt},
    };
    for (const BrowserCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With the file removed, the page falls back to its default browser path.
        std::filesystem::remove(PathOf("IEPATH.log"));
        if (c.browserFile) {
            WriteText(PathOf("IEPATH.log"), *c.browserFile);
        }
        TFrameClientStatus& page = Build();
        // Records are cleared after Build, so only the starts caused by the click are counted.
        TestSeams::Reset();
        page.AddressEd[5]->SetText(c.address);
        // The settings button of station 6 takes its address from AddressEd[5].
        page.CallIEBtn[5]->Click();
        if (c.expected) {
            ASSERT_EQ(TestSeams::ProgramStarts().size(), 1u);
            EXPECT_EQ(TestSeams::ProgramStarts()[0].Program, c.expected->Program);
            EXPECT_EQ(TestSeams::ProgramStarts()[0].Arguments, c.expected->Arguments);
        } else {
            EXPECT_TRUE(TestSeams::ProgramStarts().empty());
        }
    }
}

// The default path carries a trailing blank; a cancelled dialog keeps it as it is, blank included,
// and writes it to IEPATH.log.
TEST_F(ClientStatusTest, ChangBrowseCancelledKeepsThePathAndWritesIt) {
    TFrameClientStatus& page = Build();
    TestSeams::QueueFileDialogAnswer(std::nullopt);
    page.Button1->Click();
    ASSERT_EQ(TestSeams::FileDialogs().size(), 1u);
    EXPECT_EQ(TestSeams::FileDialogs()[0].FileName, "/usr/bin/x-www-browser ");
    EXPECT_EQ(page.BrowserPath, "/usr/bin/x-www-browser ");
    EXPECT_EQ(ReadText(PathOf("IEPATH.log")), "/usr/bin/x-www-browser ");
}

// The chosen path is written without a line end and is read back by the next page.
TEST_F(ClientStatusTest, ChangBrowseTakesTheChosenProgramForLaterStarts) {
    TFrameClientStatus& page = Build();
    TestSeams::QueueFileDialogAnswer("/opt/web/browser");
    page.Button1->Click();
    EXPECT_EQ(page.BrowserPath, "/opt/web/browser");
    EXPECT_EQ(ReadText(PathOf("IEPATH.log")), "/opt/web/browser");
    Build();
    EXPECT_EQ(page_->BrowserPath, "/opt/web/browser");
}

// An 80-character answer leaves the path unchanged, while a 79-character answer is taken.
TEST_F(ClientStatusTest, ChangBrowseRefusesAPathLongerThanItsBuffer) {
    TFrameClientStatus& page = Build();
    TestSeams::QueueFileDialogAnswer("/opt/" + std::string(75, 'p'));  // 80 characters
    page.Button1->Click();
    EXPECT_EQ(page.BrowserPath, "/usr/bin/x-www-browser ");
    TestSeams::QueueFileDialogAnswer("/opt/" + std::string(74, 'p'));  // 79 characters
    page.Button1->Click();
    EXPECT_EQ(page.BrowserPath, "/opt/" + std::string(74, 'p'));
}

TEST_F(ClientStatusTest, OnlyTheFirstLineOfIepathIsTaken) {
    WriteText(PathOf("IEPATH.log"), "/opt/one\n/opt/two\n");
    TFrameClientStatus& page = Build();
    EXPECT_EQ(page.BrowserPath, "/opt/one");
}

// The bytes 0x80 to 0xFF in two halves, each short enough for one value of the files.
std::string HighBytes(int first, int last) {
    std::string bytes;
    for (int byte = first; byte <= last; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// The files' bytes are shown as Latin-1 when they are not valid UTF-8, and Edit then View with no
// typing writes the file back byte for byte.
TEST_F(ClientStatusTest, BytesThatAreNoUtf8SurviveTheEditsAndView) {
    const std::string low = HighBytes(0x80, 0xBF);
    const std::string high = HighBytes(0xC0, 0xFF);
    StationRecords records;
    records[0] = {low, high, "5000"};
    records[1] = {"Caf\xE9", "Z\xC3\xBCrich", "\xFF"};  // Latin-1, UTF-8, a lone byte
    const std::string file = StationListContent(records);
    WriteText(PathOf("NetCfg.cfg"), file);

    TFrameClientStatus& page = Build();
    EXPECT_EQ(page.NameEd[0]->text(), QString::fromLatin1(low.data(), 64)) << "shown as Latin-1";
    EXPECT_EQ(page.NameEd[1]->text(), QString::fromUtf8("Café"));
    EXPECT_EQ(page.AddressEd[1]->text(), QString::fromUtf8("Zürich"));
    page.bnEditClick(page.bnEdit);
    page.bnViewClick(page.bnView);

    EXPECT_EQ(ReadText(PathOf("NetCfg.cfg")), file);
    EXPECT_EQ(page.CfgInfo[0].StName, low);
    EXPECT_EQ(page.CfgInfo[0].Address, high);
}

// Only text typed into an edit is stored as UTF-8: the appended "é" becomes C3 A9, while the byte
// E9 from the file stays as it was.
TEST_F(ClientStatusTest, WhatTheOperatorTypesIsStoredAsUtf8BesideTheFilesBytes) {
    StationRecords records;
    records[0].StName = "Caf\xE9";
    WriteText(PathOf("NetCfg.cfg"), StationListContent(records));
    TFrameClientStatus& page = Build();
    page.bnEditClick(page.bnEdit);
    page.NameEd[0]->setText(page.NameEd[0]->text() + QString::fromUtf8("é"));  // "Café" + "é"
    page.NameEd[1]->setText(QString::fromUtf8("é"));
    page.bnViewClick(page.bnView);
    EXPECT_EQ(page.CfgInfo[0].StName, "Caf\xE9\xC3\xA9");
    EXPECT_EQ(page.CfgInfo[1].StName, "\xC3\xA9");
    const std::string text = ReadText(PathOf("NetCfg.cfg"));
    EXPECT_NE(text.find("StName: Caf\xE9\xC3\xA9\r\n"), std::string::npos);
}

// Each path has to pass through the read, the dialog's start name and the write with its bytes
// unchanged.
TEST_F(ClientStatusTest, BytesThatAreNoUtf8SurviveChangBrowse) {
    for (const std::string& path :
         {"/opt/" + HighBytes(0x80, 0xBF), "/opt/" + HighBytes(0xC0, 0xFF)}) {
        WriteText(PathOf("IEPATH.log"), path);
        TFrameClientStatus& page = Build();
        ASSERT_EQ(page.BrowserPath, path);
        TestSeams::QueueFileDialogAnswer(std::nullopt);
        page.Button1Click(page.Button1);
        EXPECT_EQ(TestSeams::FileDialogs().back().FileName, path);
        EXPECT_EQ(ReadText(PathOf("IEPATH.log")), path);
    }
}

}  // namespace
