#pragma once

#include "SourceLine.h"

#include <map>
#include <string>

namespace resource_builder {

/// The files the lines of one source write, each with the line that writes it: a second line
/// writing one of them would replace it, and with it what the first line put there.
class WrittenFiles {
public:
    /// Notes that `line` writes `name`; BuildError naming both lines when an earlier line does.
    void claim(const std::string& name, const SourceLine& line);

private:
    std::map<std::string, int> _lines;
};

}  // namespace resource_builder
