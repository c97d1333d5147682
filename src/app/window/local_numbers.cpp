#include "app/window/local_numbers.h"

namespace quira {

QString WithLocalDecimals(std::string_view text, const QLocale& locale) {
  QString local = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QString mark = locale.decimalPoint();
  if (mark != QStringLiteral(".")) local.replace(u'.', mark);
  return local;
}

QString LocalDecimal(double value, int decimals, const QLocale& locale) {
  // Without the locale's grouping: the window's counts never group their digits either.
  QLocale plain = locale;
  plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

std::string WithDecimalPoints(const QString& typed, const QLocale& locale) {
  QString text = typed;
  const QString mark = locale.decimalPoint();
  if (mark != QStringLiteral(".")) text.replace(mark, QStringLiteral("."));
  return text.toStdString();
}

}  // namespace quira
