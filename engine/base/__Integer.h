#pragma once

#include "base/DataVisitor.h"
#include "base/Ref.h"

namespace engine {

/// A reference-counted, immutable signed 32-bit integer; the payload of the game's named
/// notifications.
class __Integer : public Ref, public Clonable {
public:
    /// An autoreleased integer object holding `value`; nullptr when memory runs out.
    static __Integer* create(int value) { return createAutoreleased<__Integer>(value); }

    /// Stores `value`; always true.
    bool init(int value)
    {
        _value = value;
        return true;
    }

    /// The held value.
    int getValue() const { return _value; }

    /// Hands this object to the visitor's integer operation.
    virtual void acceptVisitor(DataVisitor& visitor) const { visitor.visit(this); }

    /// An autoreleased integer object with the same value.
    __Integer* clone() const override { return create(_value); }

private:
    int _value = 0;
};

}  // namespace engine
