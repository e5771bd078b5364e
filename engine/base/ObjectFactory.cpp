#include "base/ObjectFactory.h"

namespace engine {

namespace {
namespace object_factory {
ObjectFactory* g_objectFactory = nullptr;
}  // namespace object_factory
}

ObjectFactory::TInfo::TInfo(const std::string& type, Instance createFunc)
    : _class(type), fun(createFunc)
{
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const std::string& type, const InstanceFunc& createFunc)
    : _class(type), func(createFunc)
{
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::~TInfo()
{
    _class.clear();
    fun = nullptr;
    func = nullptr;
}

ObjectFactory* ObjectFactory::getInstance()
{
    if (!object_factory::g_objectFactory) object_factory::g_objectFactory = new ObjectFactory();
    return object_factory::g_objectFactory;
}

void ObjectFactory::destroyInstance()
{
    delete object_factory::g_objectFactory;
    object_factory::g_objectFactory = nullptr;
}

ObjectFactory::ObjectFactory()
{
    _typeMap.max_load_factor(1.0f);
}

ObjectFactory::~ObjectFactory()
{
    _typeMap.clear();
}

void ObjectFactory::registerType(const TInfo& info)
{
    if (info._class.empty() || !info.canCreate()) return;
    // The first registration of a name wins; a repeated one copies nothing.
    _typeMap.try_emplace(info._class, info);
}

Ref* ObjectFactory::createObject(const std::string& name)
{
    auto found = _typeMap.find(name);
    if (found == _typeMap.end()) return nullptr;
    // Copies of the functions, so that a creation function that registers further types or
    // empties the registry cannot pull them from under the call.
    if (const Instance fun = found->second.fun) return fun();
    const InstanceFunc func = found->second.func;
    if (func) return func();
    return nullptr;
}

bool ObjectFactory::isRegistered(const std::string& name) const
{
    return _typeMap.find(name) != _typeMap.end();
}

}  // namespace engine
