// SPDX-License-Identifier: MIT
// Level files without the dialog: the 564-byte format encoded and decoded for a full grid, and a
// level file read and replaced in a fresh folder under $TMPDIR (/tmp when unset). The replace
// syncs the new file and its folder, so its figure is the disk's as much as ours.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "levelfile/level_format.h"
#include "platform/posix/level_io.h"

namespace blockedit::bench {

namespace {

namespace fs = std::filesystem;

// Every cell holds a block, with codes that vary from cell to cell.
levelfile::CellCodes fullGrid() {
    levelfile::CellCodes codes{};
    for (std::size_t cell = 0; cell < codes.size(); ++cell) codes[cell] = static_cast<std::uint8_t>(50 + cell % 10);
    return codes;
}

// A fresh folder holding one level file, removed with it.
class ScratchLevelFile {
public:
    ScratchLevelFile() {
        std::string pattern = (fs::temp_directory_path() / "blockedit-bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        path_ = (folder_ / "level.lev").string();
        const auto bytes = levelfile::encodeLevel(fullGrid());
        if (!platform::replaceFile(path_, bytes).ok()) path_.clear();
    }
    ~ScratchLevelFile() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    ScratchLevelFile(const ScratchLevelFile&) = delete;
    ScratchLevelFile& operator=(const ScratchLevelFile&) = delete;

    const std::string& path() const { return path_; }  // empty when it could not be made

private:
    fs::path folder_;
    std::string path_;
};

void encodeFullGrid(benchmark::State& state) {
    const levelfile::CellCodes codes = fullGrid();
    for (auto _ : state) {
        auto bytes = levelfile::encodeLevel(codes);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(encodeFullGrid)->Unit(benchmark::kMicrosecond)->UseRealTime();

void decodeFullGrid(benchmark::State& state) {
    const auto bytes = levelfile::encodeLevel(fullGrid());
    for (auto _ : state) {
        auto codes = levelfile::decodeLevel(bytes);
        benchmark::DoNotOptimize(codes);
    }
}
BENCHMARK(decodeFullGrid)->Unit(benchmark::kMicrosecond)->UseRealTime();

void readLevelFileStart(benchmark::State& state) {
    const ScratchLevelFile file;
    if (file.path().empty()) {
        state.SkipWithError("cannot make a level file under the temporary folder");
        return;
    }
    std::array<std::uint8_t, levelfile::levelFileSize> buffer{};
    for (auto _ : state) {
        const platform::ReadResult read = platform::readFileStart(file.path(), buffer);
        if (!read.ok()) {
            state.SkipWithError(read.failure.c_str());
            break;
        }
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(readLevelFileStart)->Unit(benchmark::kMicrosecond)->UseRealTime();

void replaceLevelFile(benchmark::State& state) {
    const ScratchLevelFile file;
    if (file.path().empty()) {
        state.SkipWithError("cannot make a level file under the temporary folder");
        return;
    }
    const auto bytes = levelfile::encodeLevel(fullGrid());
    for (auto _ : state) {
        const platform::ReplaceResult written = platform::replaceFile(file.path(), bytes);
        if (!written.ok()) {
            state.SkipWithError(written.failure.c_str());
            break;
        }
    }
}
BENCHMARK(replaceLevelFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

}  // namespace blockedit::bench
