#pragma once

#include "platform/include/Ref.h"
#include "serialization/Serializable.h"

#include <cstdint>
#include <string>

namespace StoredProcs {

// The value of one parameter. Nothing is converted: a C++ type that is not the parameter's throws std::logic_error.
class ProcArg {
public:
    virtual ~ProcArg() = default;

    // Back to no text, or to 0. An attached object stays.
    virtual bool reset() = 0;

    // Text must be shorter than the declared length; if not, it throws std::runtime_error and the value is empty.
    // Wide text goes through the "DB" converter.
    virtual bool setValue(const char* data, unsigned length) = 0;
    virtual bool setValue(const std::string& value) = 0;
    virtual bool setValue(const std::u16string& value) = 0;

    // The object is written into the text, as a meta object stream, at every invocation.
    virtual bool setValue(const Ref<Serializable>& object) = 0;

    virtual bool setValue(float value) = 0;
    virtual bool setValue(double value) = 0;
    virtual bool setValue(std::int64_t value) = 0;
    virtual bool setValue(int value) = 0;
    virtual bool setValue(short value) = 0;

    // False when there is no text. A compression envelope is expanded, and wide text is decoded as UTF-8.
    virtual bool getValue(std::string& value) const = 0;
    virtual bool getValue(std::u16string& value) const = 0;

    // False, with `object` untouched, when the text is empty.
    virtual bool getValue(Ref<Serializable>& object) const = 0;

    virtual bool getValue(float& value) const = 0;
    virtual bool getValue(double& value) const = 0;
    virtual bool getValue(std::int64_t& value) const = 0;
    virtual bool getValue(int& value) const = 0;
    virtual bool getValue(short& value) const = 0;
};

} // namespace StoredProcs
