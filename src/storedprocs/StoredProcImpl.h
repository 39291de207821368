#pragma once

#include "storedprocs/ProcArgImpl.h"
#include "storedprocs/StoredProc.h"

#include <vector>

namespace StoredProcs {

// The second form in which StoredProc says that a name is looked for.
std::u16string upperCaseName(std::u16string_view name);

class StoredProcImpl final : public StoredProc {
public:
    // `implementation` is the name under which the database is asked to call it, in the driver's own bytes.
    StoredProcImpl(std::u16string name, std::string implementation)
        : m_name(std::move(name)), m_implementation(std::move(implementation)) {}

    std::u16string getName() const override { return m_name; }
    const std::string& getImplementation() const { return m_implementation; }

    int invoke() override;
    bool resetArguments() override;

    bool setArgument(Name name, const char* data, unsigned length) override {
        return argument(name).setValue(data, length);
    }
    bool setArgument(Name name, const std::string& value) override { return argument(name).setValue(value); }
    bool setArgument(Name name, const std::u16string& value) override { return argument(name).setValue(value); }
    bool setArgument(Name name, const Ref<Serializable>& value) override { return argument(name).setValue(value); }
    bool setArgument(Name name, float value) override { return argument(name).setValue(value); }
    bool setArgument(Name name, double value) override { return argument(name).setValue(value); }
    bool setArgument(Name name, std::int64_t value) override { return argument(name).setValue(value); }
    bool setArgument(Name name, int value) override { return argument(name).setValue(value); }
    bool setArgument(Name name, short value) override { return argument(name).setValue(value); }

    bool getArgument(Name name, std::string& value) const override { return argument(name).getValue(value); }
    bool getArgument(Name name, std::u16string& value) const override { return argument(name).getValue(value); }
    bool getArgument(Name name, Ref<Serializable>& value) const override { return argument(name).getValue(value); }
    bool getArgument(Name name, float& value) const override { return argument(name).getValue(value); }
    bool getArgument(Name name, double& value) const override { return argument(name).getValue(value); }
    bool getArgument(Name name, std::int64_t& value) const override { return argument(name).getValue(value); }
    bool getArgument(Name name, int& value) const override { return argument(name).getValue(value); }
    bool getArgument(Name name, short& value) const override { return argument(name).getValue(value); }

    std::uint8_t argumentType(Name name) const override;
    short argumentMode(Name name) const override { return describedArgument(name).getMode(); }

    unsigned getArgCount() const { return m_argCount; }
    bool setArgCount(unsigned count) override;
    bool setArgsLoaded(bool loaded) override;
    bool argsLoaded() const override { return m_argsLoaded; }

    // Replaces the arguments. One whose description is unchanged keeps its value.
    void describeArguments(const std::vector<ArgumentDescription>& descriptions);

    // A position at or past the end appends.
    bool addArgument(Ref<ProcArgImpl> arg, unsigned position);
    bool removeArgument(unsigned position);
    Ref<ProcArgImpl> argumentAt(unsigned position) const;

    // The first of that name; empty when there is none.
    Ref<ProcArgImpl> findArgument(Name name) const;

    // Writes the argument's attached object into its text.
    bool serializeArgument(ProcArgImpl& arg) const;

private:
    class Invocation;

    // Both throw for an unknown name, in different words.
    ProcArgImpl& argument(Name name) const;
    const ProcArgImpl& describedArgument(Name name) const;

    void checkPosition(unsigned position) const;

    std::u16string m_name;
    std::string m_implementation;
    unsigned m_argCount = 0;
    bool m_argsLoaded = false;
    std::vector<Ref<ProcArgImpl>> m_argVec;
};

} // namespace StoredProcs
