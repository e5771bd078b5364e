#pragma once

#include "2d/BlendProtocol.h"

namespace engine {

class Texture2D;

/// The interface of nodes drawn from one texture with a blend function, reached by a cast
/// from Node.
class TextureProtocol : public BlendProtocol {
public:
    /// The texture drawn from; null when there is none.
    virtual Texture2D* getTexture() const = 0;
    /// Draws from `texture` from now on (retained by the node).
    virtual void setTexture(Texture2D* texture) = 0;
};

}  // namespace engine
