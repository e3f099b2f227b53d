/*
 * Replays each regular file of the corpus folder through Fuzz::ReadContentBytes and judges the
 * verdict by the prefix of the file's name. The paths are gathered and sorted first, then each
 * file is fed in as raw bytes with one scratch folder shared by all, and the tallies are checked
 * at the end.
 */
#include "PlayerFolder.h"
#include "fuzz/ContentFuzzInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// With VELOMIRE_ASSETS set to /x/assets this gives /x/fuzz/corpus; without it the path is relative
// to the working directory.
fs::path CorpusFolder() {
    const char* assets = std::getenv("VELOMIRE_ASSETS");
    return assets ? fs::path(assets).parent_path() / "fuzz" / "corpus" : fs::path("fuzz") / "corpus";
}

// The fuzzer's seed corpus, run through the fuzzer's own entry: real content files (real-*)
// must load, broken ones (broken-*) must be turned away with problems, and none may break the
// content rules or crash.
TEST(ContentCorpusTest, EveryCorpusFileGivesLoadedContentOrClearProblems) {
    const fs::path corpus = CorpusFolder();
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // A directory iterator promises no order, so sorting keeps runs and their failure logs
    // comparable.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << corpus;

    Reliability::PlayerFolder scratch("corpus");
    int real = 0;
    int broken = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Fuzz::ContentVerdict verdict = Fuzz::ReadContentBytes(
            scratch.Path() / "content", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        // This holds for every file; one with neither prefix gets no other check.
        EXPECT_EQ(verdict.violation, "");
        const std::string name = file.filename().string();
        std::string problems;
        for (const std::string& line : verdict.problems) problems += line + "\n";
        if (name.starts_with("real-")) {
            ++real;
            EXPECT_EQ(verdict.loaded, 1u) << problems;
        } else if (name.starts_with("broken-")) {
            ++broken;
            EXPECT_EQ(verdict.loaded, 0u);
            EXPECT_FALSE(verdict.problems.empty()) << "broken content was taken without a problem";
        }
    }
    // Without these two tallies, a corpus that had lost one kind of file would still pass.
    EXPECT_GT(real, 0) << "the corpus holds no copy of the real content";
    EXPECT_GT(broken, 0) << "the corpus holds no broken content";
}

}  // namespace
