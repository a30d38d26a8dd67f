// IEPATH.log: arbitrary file content is read as the browser path as the station list page
// reads it; saving it over the file writes exactly the path, and reading that again gives the
// same path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FileSave.h"
#include "FuzzSupport.h"
#include "StationListFile.h"

namespace {

AnsiString Read(const std::string& path) {
    std::string content;
    FUZZ_CHECK(ReadWholeFile(path, content) == FileReadResult::Read, "the file is read");
    return ParseBrowserPath(content);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (fuzzsupport::Scratch() / "IEPATH.log").string();
    const std::string content = fuzzsupport::Bytes(data, size);
    fuzzsupport::WriteFile(path, content);

    const AnsiString browser = Read(path);
    FUZZ_CHECK(browser.size() < kStationLineBufferBytes, "at most 79 characters");
    FUZZ_CHECK(browser.empty() || (browser.back() != '\n' && browser.back() != '\r'),
               "the line end is not part of the path");
    FUZZ_CHECK(browser.find('\n') == std::string::npos, "only the first line");
    FUZZ_CHECK(content.compare(0, browser.size(), browser) == 0,
               "the path is where the file begins");

    FUZZ_CHECK(SaveWholeFile(path, browser).Saved, "the path is saved");
    FUZZ_CHECK(fuzzsupport::ReadFile(path) == browser, "the file holds the path alone");
    FUZZ_CHECK(Read(path) == browser, "a re-read gives the path saved");
    return 0;
}
