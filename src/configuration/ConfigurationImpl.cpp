#include "configuration/ConfigurationImpl.h"

#include "platform/Encodings.h"
#include "platform/StringUtilities.h"
#include "platform/include/ProcessWide.h"

namespace {

constexpr char16_t ProductKey[] = u"Software\\Corvane\\Brisken";
constexpr std::u16string_view SystemPathPrefix = u"$path$";

// Points the registry at a sub key for one operation. A sub key that somebody else had chosen is put back.
class ScopedSubKey {
public:
    ScopedSubKey(Registry& registry, const std::u16string& keyPath)
        : m_registry(registry), m_savedSubKey(registry.subKey()) {
        m_registry.setSubKey(keyPath);
    }
    ScopedSubKey(const ScopedSubKey&) = delete;
    ~ScopedSubKey() {
        if (!m_savedSubKey.empty())
            m_registry.setSubKey(m_savedSubKey);
    }

private:
    Registry& m_registry;
    std::u16string m_savedSubKey;
};

} // namespace

Ref<Configuration> Configuration::instance() {
    return sharedInstance<ConfigurationImpl>();
}

template <class T>
bool ConfigurationImpl::find(Name keyPath, Name name, T& value, const T& defaultValue) {
    const ScopedSubKey scope(*m_registry, keyPath);
    try {
        if (m_registry->getValue(name, value))
            return true;
    } catch (const Registry::Unreadable&) {
        // The default would hide what the file holds, and the setting is often read only once.
        throw;
    } catch (const std::runtime_error&) {
        // A key that is not there holds no setting.
    }
    value = defaultValue;
    return false;
}

template <class T>
void ConfigurationImpl::mustFind(Name keyPath, Name name, T& value) {
    const ScopedSubKey scope(*m_registry, keyPath);
    if (!m_registry->getValue(name, value))
        throwRuntimeError("Value for property " + narrowLatin1(name) + " not found.");
}

template <class T>
bool ConfigurationImpl::set(Name keyPath, Name name, const T& value) {
    const ScopedSubKey scope(*m_registry, keyPath);
    if (!m_registry->keyExists()) {
        m_registry->createKey();
        ASSERTION(m_registry->keyExists());
    }
    try {
        m_registry->setValue(name, value);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

ConfigurationImpl::ConfigurationImpl() : m_registry(Registry::instance()) {
    m_registry->setBaseKey(ProductKey);
    std::u16string version;
    find<std::u16string>({}, u"CurrentVersion", version, u"3.0");
    m_registry->setBaseKey(ProductKey + (u'\\' + version));
}

bool ConfigurationImpl::findValue(Name keyPath, Name name, std::u16string& value,
                                  const std::u16string& defaultValue) {
    const bool found = find(keyPath, name, value, defaultValue);
    if (found)
        expandSystemPath(value);
    return found;
}

bool ConfigurationImpl::findValue(Name keyPath, Name name, std::string& value, const std::string& defaultValue) {
    return find(keyPath, name, value, defaultValue);
}

bool ConfigurationImpl::findValue(Name keyPath, Name name, bool& value, bool defaultValue) {
    return find(keyPath, name, value, defaultValue);
}

bool ConfigurationImpl::findValue(Name keyPath, Name name, int& value, int defaultValue) {
    return find(keyPath, name, value, defaultValue);
}

void ConfigurationImpl::mustFindValue(Name keyPath, Name name, std::u16string& value) {
    mustFind(keyPath, name, value);
    expandSystemPath(value);
}

void ConfigurationImpl::mustFindValue(Name keyPath, Name name, std::string& value) {
    mustFind(keyPath, name, value);
}

void ConfigurationImpl::mustFindValue(Name keyPath, Name name, bool& value) {
    mustFind(keyPath, name, value);
}

void ConfigurationImpl::mustFindValue(Name keyPath, Name name, int& value) {
    mustFind(keyPath, name, value);
}

bool ConfigurationImpl::setValue(Name keyPath, Name name, const std::u16string& value) {
    return set(keyPath, name, value);
}

bool ConfigurationImpl::setValue(Name keyPath, Name name, const std::string& value) {
    return set(keyPath, name, value);
}

bool ConfigurationImpl::setValue(Name keyPath, Name name, bool value) {
    return set(keyPath, name, value);
}

bool ConfigurationImpl::setValue(Name keyPath, Name name, int value) {
    return set(keyPath, name, value);
}

void ConfigurationImpl::deleteValue(Name keyPath, Name name) {
    const ScopedSubKey scope(*m_registry, keyPath);
    m_registry->deleteValue(name);
}

void ConfigurationImpl::expandSystemPath(std::u16string& value) {
    const std::size_t length = SystemPathPrefix.size();
    if (value.size() <= length || toLower(value.substr(0, length)) != SystemPathPrefix)
        return;
    if (!m_systemPath) {
        // Taken as it is stored: expanding it would need itself.
        std::u16string systemPath;
        mustFind({}, u"SystemPath", systemPath);
        m_systemPath = std::move(systemPath);
    }
    value.replace(0, length, *m_systemPath + u'\\');
}
