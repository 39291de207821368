#pragma once

#include "host/Odbc.h"
#include "storedprocs/ArgumentBuffer.h"
#include "storedprocs/ProcArg.h"
#include "storedprocs/SqlTypes.h"

#include <array>
#include <optional>

namespace StoredProcs {

// What the catalogue says of a parameter.
struct ArgumentDescription {
    std::u16string name;
    short mode = 0;
    short driverType = 0;
    int length = 0;
    short scale = 0;
    // Where the catalogue gives the length of a text in characters, the most bytes that they may take; else 0.
    int octetLength = 0;

    bool operator==(const ArgumentDescription&) const = default;
};

class ProcArgImpl final : public ProcArg {
public:
    // The type decides which of the two is in use.
    struct Value {
        alignas(8) std::array<char, 8> number{};
        std::optional<ArgumentBuffer> buffer;
    };

    explicit ProcArgImpl(ArgumentDescription description);

    const ArgumentDescription& description() const { return m_description; }
    const std::u16string& getName() const { return m_description.name; }
    short getType() const { return m_type; }
    short getMode() const { return m_description.mode; }
    int getLength() const { return m_description.length; }
    short getScale() const { return m_description.scale; }
    const Ref<Serializable>& getSerializable() const { return m_object; }

    // Whether a text is short enough: in bytes shorter than the buffer, and where the catalogue counts characters,
    // of no more characters than the length.
    bool fits(std::string_view text) const;

    bool reset() override;

    bool setValue(const char* data, unsigned length) override { return setText({data, length}); }
    bool setValue(const std::string& value) override { return setText(value); }
    bool setValue(const std::u16string& value) override;
    bool setValue(const Ref<Serializable>& object) override;
    bool setValue(float value) override;
    bool setValue(double value) override;
    bool setValue(std::int64_t value) override;
    bool setValue(int value) override;
    bool setValue(short value) override;

    bool getValue(std::string& value) const override;
    bool getValue(std::u16string& value) const override;
    bool getValue(Ref<Serializable>& object) const override;
    bool getValue(float& value) const override;
    bool getValue(double& value) const override;
    bool getValue(std::int64_t& value) const override;
    bool getValue(int& value) const override;
    bool getValue(short& value) const override;

    // For putting back what a failed call has overwritten.
    const Value& value() const { return m_value; }
    void restore(Value value) { m_value = std::move(value); }

    // Takes the room that an output needs for what the driver may write. Throws std::bad_alloc when the process
    // cannot have it.
    void reserveOutput();

    // The bytes of a text's buffer, its terminator's among them.
    int byteLength() const { return m_description.octetLength ? m_description.octetLength + 1 : getLength(); }

    // Makes the argument ready for one execution. The addresses hold until its value is set or reset.
    Host::Odbc::Parameter beforeCall();

    // Takes over what the driver has written. False, with the value empty, when it had to be cut.
    bool afterCall();

private:
    template <class Number>
    void checkType() const;
    template <class Number>
    bool setNumber(Number value);
    template <class Number>
    bool getNumber(Number& value) const;

    void checkTextType() const;
    bool setText(std::string_view text);
    // Its callers have checked the type.
    bool storeText(std::string_view text);
    void clear();

    bool isOutput() const { return getMode() == SQL_PARAM_INPUT_OUTPUT || getMode() == SQL_PARAM_OUTPUT; }
    void allocateBuffer();
    void* valuePtr();
    Host::Odbc::ValueType valueType() const;

    ArgumentDescription m_description;
    short m_type;
    Value m_value;
    Host::Odbc::Length m_indicator = 0;
    Ref<Serializable> m_object;
};

} // namespace StoredProcs
