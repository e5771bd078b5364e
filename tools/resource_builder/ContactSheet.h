#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace resource_builder {

/// One page showing every picture of the set with its name, grouped by sheet, on a checkered
/// ground so transparency shows.
class ContactSheet {
public:
    struct Entry {
        std::string group;               // the sheet's property list, or the loose files' folder
        std::string name;
        cairo_surface_t* surface = nullptr;  // not owned
    };
    /// Writes the page as a PNG; OutputError when it cannot be written.
    static void write(const std::vector<Entry>& entries, const std::string& path);
};

}  // namespace resource_builder
