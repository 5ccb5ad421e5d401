#pragma once
// Exceptions of the spectral engine; each carries its fixed message.

#include "core/model/errors.h"

namespace mirel::spectral {

class EMPointIsNil : public Error {
    using Error::Error;
};
class EFloatingPointErr : public Error {
    using Error::Error;
};
class ENotInitialized : public Error {
    using Error::Error;
};
class EDataLengthIsZero : public Error {
    using Error::Error;
};
class EInvalidParameter : public Error {
    using Error::Error;
};
class ESampleTimeIsZero : public Error {
    using Error::Error;
};
class EEntryInvalid : public Error {
    using Error::Error;
};

}  // namespace mirel::spectral
