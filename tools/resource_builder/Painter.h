#pragma once

#include "ArtSource.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace resource_builder {

/// Draws pictures from their recipes with Cairo.
class Painter {
public:
    /// Draws one picture into a new ARGB32 surface (premultiplied, the caller destroys it);
    /// BuildError for an unknown recipe, an unknown kind or a bad setting.
    static cairo_surface_t* paint(const PictureSpec& picture);
    /// The names of every recipe.
    static std::vector<std::string> recipes();
};

}  // namespace resource_builder
