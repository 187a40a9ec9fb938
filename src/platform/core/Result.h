#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tt {

/// The reason an operation failed, as a sentence a player-facing log can show.
struct Error {
    std::string message;
    /// The data could not be reached (permission, I/O error, not a regular file, a link), as
    /// opposed to reached and found wrong: callers keep such a file and retry on a later run.
    bool isTransient = false;
    /// The operation took effect and only making it durable failed (a folder sync after a rename).
    bool tookEffect = false;
};

/// A value or the reason there is none.
template <class T>
class Result {
public:
    Result(T value) : state(std::move(value)) {}
    Result(Error error) : state(std::move(error)) {}

    bool IsOk() const { return std::holds_alternative<T>(state); }
    explicit operator bool() const { return IsOk(); }

    /// Only valid when IsOk().
    T& Value() { return std::get<T>(state); }
    const T& Value() const { return std::get<T>(state); }

    /// Only valid when !IsOk().
    const std::string& ErrorMessage() const { return std::get<Error>(state).message; }
    bool IsTransientError() const { return !IsOk() && std::get<Error>(state).isTransient; }

private:
    std::variant<T, Error> state;
};

/// Success or the reason for a failure.
class Status {
public:
    Status() = default;
    Status(Error failure) : error(std::move(failure.message)), isOk(false), tookEffect(failure.tookEffect) {}

    static Status Ok() { return {}; }

    bool IsOk() const { return isOk; }
    explicit operator bool() const { return isOk; }
    const std::string& ErrorMessage() const { return error; }
    /// A failure after which the change is in place all the same (see Error::tookEffect).
    bool TookEffect() const { return isOk || tookEffect; }

private:
    std::string error;
    bool isOk = true;
    bool tookEffect = false;
};

}  // namespace tt
