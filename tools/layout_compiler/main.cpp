// layout_compiler: compiles an XML layout description into a .csb layout file.
//   layout_compiler <input.xml> <output.csb>
// Bad input: a message on stderr and exit status 2; a file that cannot be written: status 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutCompiler.h"
#include "armature/ArmatureNodeReader.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "layout_compiler: usage: layout_compiler <input.xml> <output.csb>\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "layout_compiler: %s: cannot be read\n", argv[1]);
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    engine::studio::registerArmatureReaders();
    std::vector<std::uint8_t> csb;
    std::string error;
    if (!layout_compiler::LayoutCompiler().compile(text, csb, error)) {
        std::fprintf(stderr, "layout_compiler: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(csb.data()), static_cast<std::streamsize>(csb.size()));
    if (!output) {
        std::fprintf(stderr, "layout_compiler: %s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
