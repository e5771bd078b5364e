#pragma once

namespace engine {

/// Connects the text layer to the layers below it: the director's statistics are drawn with
/// atlas labels, and the director's reset purges the parsed bitmap fonts. Call once at start-up
/// (repeating it is harmless).
void installTextModule();

}  // namespace engine
