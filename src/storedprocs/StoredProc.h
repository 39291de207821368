#pragma once

#include "platform/include/Ref.h"
#include "serialization/Serializable.h"

#include <cstdint>
#include <string>

namespace StoredProcs {

// One procedure of the database, shared by all who look it up. Argument values stay set from one call to the next.
//
// A name finds the procedure or argument that the catalogue holds under it, or else the one that it holds under
// its upper case, in which every letter that Unicode gives an upper case of its own has it, whatever the locale
// (café finds CAFÉ; ß, the dotless ı and the long ſ stay as they are). An unknown argument throws
// std::logic_error; for the rest of the rules of setting and getting, see ProcArg.
class StoredProc {
public:
    using Name = const std::u16string&;

    virtual ~StoredProc() = default;

    // Connects on first use. A lookup that fails is repeated after a reconnection, and then throws
    // std::runtime_error.
    static Ref<StoredProc> getStoredProc(Name name);

    virtual std::u16string getName() const = 0;

    // The last two arguments must be INTEGER: the result, which is returned, and a status, which above 0 is a
    // failure.
    //
    // A call that fails is repeated after a reconnection, up to twice, and every reconnection commits. Otherwise
    // the work is committed only when the library is unloaded.
    virtual int invoke() = 0;

    virtual bool resetArguments() = 0;

    virtual bool setArgument(Name name, const char* data, unsigned length) = 0;
    virtual bool setArgument(Name name, const std::string& value) = 0;
    virtual bool setArgument(Name name, const std::u16string& value) = 0;
    virtual bool setArgument(Name name, const Ref<Serializable>& value) = 0;
    virtual bool setArgument(Name name, float value) = 0;
    virtual bool setArgument(Name name, double value) = 0;
    virtual bool setArgument(Name name, std::int64_t value) = 0;
    virtual bool setArgument(Name name, int value) = 0;
    virtual bool setArgument(Name name, short value) = 0;

    virtual bool getArgument(Name name, std::string& value) const = 0;
    virtual bool getArgument(Name name, std::u16string& value) const = 0;
    virtual bool getArgument(Name name, Ref<Serializable>& value) const = 0;
    virtual bool getArgument(Name name, float& value) const = 0;
    virtual bool getArgument(Name name, double& value) const = 0;
    virtual bool getArgument(Name name, std::int64_t& value) const = 0;
    virtual bool getArgument(Name name, int& value) const = 0;
    virtual bool getArgument(Name name, short& value) const = 0;

    // 1 text, date or time; 2 CLOB; 3 SMALLINT; 4 INTEGER; 5 BIGINT; 6 DECIMAL or DOUBLE; 22 BLOB; 0 anything else.
    virtual std::uint8_t argumentType(Name name) const = 0;

    // 1 input; 2 input and output; 4 output.
    virtual short argumentMode(Name name) const = 0;

    // Kept by the library: how many arguments take part in a call, and whether their descriptions are up to date.
    virtual bool setArgCount(unsigned count) = 0;
    virtual bool setArgsLoaded(bool loaded) = 0;
    virtual bool argsLoaded() const = 0;
};

} // namespace StoredProcs
