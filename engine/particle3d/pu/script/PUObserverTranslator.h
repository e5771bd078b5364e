#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PUObserver;

/// Creates the observer a "observer" block names, attaches it to its owner, reads the
/// properties every observer shares and hands the rest to the type's translator.
class PUObserverTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUObserver* _observer = nullptr;
};

}  // namespace engine
