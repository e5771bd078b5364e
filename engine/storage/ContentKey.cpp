#include "storage/ContentKey.h"

namespace engine {

const ContentKey& ContentKey::shipped()
{
    // The one place these values are written down: the asset tools encipher with the same four.
    static const ContentKey key{{0x5c3a91e7u, 0x0b74d2f8u, 0xe19c6a35u, 0x7f28b40du}};
    return key;
}

}  // namespace engine
