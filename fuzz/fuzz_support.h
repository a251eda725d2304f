// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// What the fuzz targets share: a scratch folder for the files a reader is
// given, and the way a target reports a broken property (an abort, which
// libFuzzer keeps as a crash with its input).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace larkspan::fuzz {

// A folder of its own for one fuzzing process, in memory where the system
// has /dev/shm (a save flushes its file to the disk: there that costs
// nothing). Removed when the process ends normally.
class ScratchDir {
public:
    ScratchDir() {
        std::string base = std::filesystem::is_directory("/dev/shm")
                               ? "/dev/shm"
                               : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/larkspan-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("larkspan fuzz: mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

    // Replaces the file `name` in the folder with `bytes`; returns its path.
    [[nodiscard]] std::string Write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "larkspan fuzz: cannot write %s\n", file.c_str());
            std::abort();
        }
        return file.string();
    }

private:
    std::filesystem::path path_;
};

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A property that must hold for every input does not: libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* property) {
    std::fprintf(stderr, "larkspan fuzz: broken: %s\n", property);
    std::abort();
}

} // namespace larkspan::fuzz
