#pragma once

namespace engine {

class __String;
class __Integer;
class __Array;

/// Receives the small reference-counted value objects by kind (acceptVisitor hands each object to
/// the operation for its kind). Every operation does nothing unless overridden.
class DataVisitor {
public:
    virtual ~DataVisitor() = default;
    virtual void visit(const __String* /*text*/) {}
    virtual void visit(const __Integer* /*number*/) {}
    virtual void visit(const __Array* /*array*/) {}
};

}  // namespace engine
