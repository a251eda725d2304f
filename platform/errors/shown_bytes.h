#pragma once

#include <string>
#include <string_view>

namespace larkspan::platform {

// Bytes from a file as a message quotes them: printable ASCII as it is, every
// other byte (control bytes, DEL, NUL, bytes past 126) as "\x" and two hex
// digits, so that a file can neither drive the terminal the message goes to
// nor cut the message short.
std::string ShownBytes(std::string_view bytes);

} // namespace larkspan::platform
