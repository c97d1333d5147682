#pragma once

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

// The window writes its numbers as its language does (10,8 in German and French), where the logic and
// the command line write them with a point, as scripts read them.
namespace quira {

// text, whose numbers are written with a point, with the locale's decimal mark in its place.
QString WithLocalDecimals(std::string_view text, const QLocale& locale = QLocale());

// A decimal number with decimals digits after the locale's mark.
QString LocalDecimal(double value, int decimals, const QLocale& locale = QLocale());

// What a user typed, with the locale's decimal mark turned into the point that the logic reads; a point
// typed stays a point, so that either form is read.
std::string WithDecimalPoints(const QString& typed, const QLocale& locale = QLocale());

}  // namespace quira
