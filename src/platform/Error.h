#pragma once
// The one small hierarchy of failures. Every failure carries the message exactly as the
// system words it for the user; commands catch what they expect and show their own text.
#include <QString>
#include <exception>
#include <string>

namespace quillon {

class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Failures of the AES helper and the filing container.
class AesError : public Error {
public:
    using Error::Error;
};

// Reading or writing a stream or file failed.
class StreamError : public Error {
public:
    using Error::Error;
};

// Input/output failures of the platform (a folder that cannot be created, ...).
class IoError : public Error {
public:
    using Error::Error;
};

// A member lookup in the definitions document failed.
class JsonError : public Error {
public:
    using Error::Error;
};

} // namespace quillon
