#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PUEventHandler;

/// Creates the event handler a "handler" block names, attaches it to its owner, reads the
/// properties every event handler shares and hands the rest to the type's translator.
class PUEventHandlerTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUEventHandler* _handler = nullptr;
};

}  // namespace engine
