// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <dlfcn.h>
#include <initializer_list>

namespace larkspan::platform {

// A library opened on first use rather than when the program starts, for
// the parts only some runs need (the print system, PDF printouts): a start
// that does not need them loads none of them (libcups alone would bring
// some thirty libraries). `names` are sonames, never the development
// package's unversioned link. The first that opens is kept open for the
// rest of the run; nullptr when none does.
inline void* OpenSharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
            return library;
        }
    }
    return nullptr;
}

// Binds `function` to the library's symbol `name`; false when it has none.
// The function's type comes from the library's own header (decltype of the
// declared function), so a binding cannot disagree with what it names.
template <typename Function> bool Bind(void* library, const char* name, Function& function) {
    void* symbol = dlsym(library, name);
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

} // namespace larkspan::platform
