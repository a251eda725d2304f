// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "tests/support/temp_dir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
#include <vector>

namespace larkspan::testing {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "larkspan-test-XXXXXX").string();
    // mkdtemp writes the name it chose over the six X's, so it needs a writable buffer ending in a
    // zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = name.data();
}

TempDir::~TempDir() {
    // Passing an error code keeps remove_all from throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The old directory is noted before the move. If the move throws, the destructor does not run, and
// there is nothing to undo.
ChangeDirectory::ChangeDirectory(const std::filesystem::path& to)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
}

ChangeDirectory::~ChangeDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    // Copies byte for byte, zero bytes and line ends included; an empty file gives an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write fail too, so this test covers both.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace larkspan::testing
