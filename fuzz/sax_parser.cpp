// Parses arbitrary bytes as XML and checks that the reported elements open and close in pairs
// and that a document that fails reports nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/SAXParser.h"

namespace {

class FuzzSaxRecorder : public engine::SAXDelegator {
public:
    std::vector<std::string> open;
    std::size_t events = 0;

    void startElement(void*, const char* name, const char** atts) override
    {
        for (const char** attribute = atts; *attribute; attribute += 2) {
            if (!attribute[1]) std::abort();  // every name has a value
            (void)std::strlen(attribute[0]);
            (void)std::strlen(attribute[1]);
        }
        open.emplace_back(name);
        ++events;
    }
    void endElement(void*, const char* name) override
    {
        if (open.empty() || open.back() != name) std::abort();
        open.pop_back();
        ++events;
    }
    void textHandler(void*, const char* s, int len) override
    {
        if (len < 0 || std::strlen(s) != static_cast<std::size_t>(len)) std::abort();
        ++events;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        engine::setLogListener(nullptr);
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)quiet;
    engine::SAXParser parser;
    FuzzSaxRecorder recorder;
    parser.setDelegator(&recorder);
    const bool ok = parser.parse(reinterpret_cast<const char*>(data), size);
    if (!recorder.open.empty()) std::abort();
    if (!ok && recorder.events != 0) std::abort();  // a failed document reports nothing
    return 0;
}
