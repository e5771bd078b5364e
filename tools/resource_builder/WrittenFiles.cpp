/*
 * Keeps a map from each output name to the line number that first claimed it, and refuses a second
 * claim.
 */
#include "WrittenFiles.h"

#include "BuildError.h"

namespace resource_builder {

void WrittenFiles::claim(const std::string& name, const SourceLine& line)
{
    const auto [earlier, added] = _lines.emplace(name, line.number);
    if (!added) {
        throw BuildError(line.where() + "'" + name + "' is written twice (line " + std::to_string(earlier->second) +
                         " writes it too)");
    }
}

}  // namespace resource_builder
