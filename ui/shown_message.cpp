#include "ui/shown_message.h"

#include <QCoreApplication>

#include <array>
#include <optional>

namespace rcplan {

namespace {

constexpr const char* messages_context = "rcplan::RunMessages";
// The context the main window translates its lists' items in.
constexpr const char* list_context = "rcplan::TForm1";

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The parts a message puts in, by their placeholders' numbers.
using Parts = std::array<std::optional<QString>, 10>;

// The translated text with each %n replaced by its part, in one pass, so that a
// part holding a "%1" of its own (a typed text, a file name) is kept as it is.
QString filled(const QString& text, const Parts& parts)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] >= QLatin1Char('1') &&
            text[i + 1] <= QLatin1Char('9')) {
            const auto number = static_cast<std::size_t>(text[i + 1].unicode() - '0');
            if (parts[number]) {
                result += *parts[number];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace

QString shown_message(const RunMessage& message)
{
    if (message.id == MessageId::text)
        return utf8(message.text());
    const MessageText& entry = message_text(message.id);
    Parts parts;
    for (std::size_t k = 0; k < message.arguments.size() && k + 1 < parts.size(); ++k) {
        const std::string& argument = message.arguments[k];
        parts[k + 1] = static_cast<int>(k) < entry.list_items
                           ? QCoreApplication::translate(list_context, argument.c_str())
                           : utf8(argument);
    }
    return filled(QCoreApplication::translate(messages_context, entry.polish), parts);
}

QString shown_message(std::string_view text) { return utf8(text); }

} // namespace rcplan
