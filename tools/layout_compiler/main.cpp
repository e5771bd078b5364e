// layout_compiler: compiles an XML layout description into a .csb layout file.
//   layout_compiler <input.xml> <output.csb>
// Bad input (an input that is not a readable file, a source that is not a layout, a name no
// reader takes): "layout_compiler: FILE[:LINE]: message" on stderr and exit status 2. An output
// that cannot be written: status 1, and nothing is left under the output name.
#include <cstdio>
#include <string>
#include <vector>

#include "AtomicFileWriter.h"
#include "InputFile.h"
#include "LayoutCompiler.h"
#include "armature/ArmatureNodeReader.h"

int main(int argc, char** argv)
{
    using namespace tool_support;
    if (argc != 3) {
        std::fprintf(stderr, "layout_compiler: usage: layout_compiler <input.xml> <output.csb>\n");
        return kBadInput;
    }
    std::string text, reason;
    if (const ExitStatus status = readInputFile(argv[1], text, reason); status != kSuccess) {
        std::fprintf(stderr, "layout_compiler: %s: cannot be read (%s)\n", argv[1], reason.c_str());
        return status;
    }
    engine::studio::registerArmatureReaders();
    std::vector<std::uint8_t> csb;
    layout_compiler::LayoutCompiler::Error error;
    if (!layout_compiler::LayoutCompiler().compile(text, csb, error)) {
        const std::string place = error.line > 0 ? ":" + std::to_string(error.line) : "";
        std::fprintf(stderr, "layout_compiler: %s%s: %s\n", argv[1], place.c_str(), error.message.c_str());
        return kBadInput;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(csb.data()), csb.size());
    if (!AtomicFileWriter::write(argv[2], bytes, reason)) {
        std::fprintf(stderr, "layout_compiler: %s: cannot be written (%s)\n", argv[2], reason.c_str());
        return kIoFailure;
    }
    return kSuccess;
}
