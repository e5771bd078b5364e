#pragma once

#include "base/BlendFunc.h"

namespace engine {

/// The interface of nodes drawn with a blend function, reached by a cast from Node (layout
/// timelines set the blend function of any node that offers it).
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;

    /// Sets the source and destination blend factors.
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    /// The source and destination blend factors.
    virtual const BlendFunc& getBlendFunc() const = 0;
};

}  // namespace engine
