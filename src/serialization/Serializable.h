#pragma once

#include "platform/Dynamic.h"

class InputStream;
class OutputStream;

// An object that goes through the object streams. `read` asks for the fields that `write` gave, in the same order
// and with the same names and types. For a reader to create it, its class needs a MetaClass under its className().
class Serializable : public Dynamic {
public:
    virtual void write(OutputStream& os) const = 0;
    virtual void read(InputStream& is) = 0;
};
