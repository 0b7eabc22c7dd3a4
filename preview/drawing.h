// A whole input through the interpreter: bytes to lines to pictures.
#pragma once

#include <cstdio>
#include <string_view>

#include "preview/interpreter.h"

namespace voxmere::preview {

// Draws `input` to its end, or until the page sink stops the drawing, and
// finishes the last page. False after a read error, errno's value then in
// `readError`.
bool drawStream(std::FILE* input, Interpreter& interpreter, int& readError);

// The same for bytes in memory.
void drawBytes(std::string_view bytes, Interpreter& interpreter);

}  // namespace voxmere::preview
