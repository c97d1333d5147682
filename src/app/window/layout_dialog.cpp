#include "app/window/layout_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/layout_form.h"
#include "app/layout_table.h"
#include "app/window/local_numbers.h"
#include "platform/widgets/accessible_names.h"

namespace quira {
namespace {

std::size_t IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < kLayoutFields.size(); ++i) {
    if (name == kLayoutFields[i].name) return i;
  }
  return kLayoutFields.size();
}

// The fields as the dialog arranges them, in their tab order: two columns of fields, each with a group
// that holds a check box and the field that goes with it, and the check boxes of the whole text below.
constexpr std::string_view kLeftFields[] = {"columns", "tab-size", "right-margin"};
constexpr std::string_view kLeftGroup[] = {"proportional-tabs", "lead-spaces"};
constexpr std::string_view kLeftAfterGroup[] = {"pad-chars"};
constexpr std::string_view kRightFields[] = {"min-points", "top-margin"};
constexpr std::string_view kRightGroup[] = {"title", "title-points"};
constexpr std::string_view kBelow[] = {"wrap", "form-feeds", "line-numbers"};

}  // namespace

LayoutDialog::LayoutDialog(QWidget* parent, LayoutSettings& settings, std::int16_t logPixelsY,
                           std::optional<std::string>* titleText)
    : FormDialog(parent),
      settings_(settings),
      logPixelsY_(logPixelsY),
      titleText_(titleText),
      fields_(kLayoutFields.size(), nullptr) {
  setWindowTitle(tr("Layout Page"));
  std::vector<QWidget*> tabOrder;
  // A row of a form: a check box alone, or a field with its label; a length in inches says so to a
  // screen reader, where its label shows an inch mark.
  const auto add = [&](QFormLayout& form, std::string_view name) {
    const std::size_t index = IndexOf(name);
    const LayoutField& entry = kLayoutFields[index];
    QWidget* widget = nullptr;
    if (entry.unit == LayoutUnit::Check) {
      auto* box = new QCheckBox(tr(entry.label), this);
      form.addRow(box);
      widget = box;
    } else {
      auto* edit = new QLineEdit(this);
      platform::FitFieldTo(*edit, entry.unit == LayoutUnit::Count ? QStringLiteral("40000") : QStringLiteral("98.000"));
      auto* label = new QLabel(tr(entry.label), this);
      label->setBuddy(edit);
      form.addRow(label, edit);
      if (entry.unit == LayoutUnit::Inches) {
        // The label too: a screen reader that reads it, or names the field by it, would say its mark.
        const QString words = tr("%1 (inches)").arg(platform::SpokenLabel(label->text()));
        edit->setAccessibleName(words);
        label->setAccessibleName(words);
      }
      widget = edit;
    }
    widget->setObjectName(QString::fromLatin1(entry.name));
    fields_[index] = widget;
    tabOrder.push_back(widget);
  };
  const auto form = [&](QBoxLayout& column, const auto& names) {
    auto* rows = new QFormLayout;
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (std::string_view name : names) add(*rows, name);
    column.addLayout(rows);
  };
  const auto group = [&](QBoxLayout& column, const auto& names) {
    auto* box = new QGroupBox(this);
    auto* rows = new QFormLayout(box);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (std::string_view name : names) add(*rows, name);
    column.addWidget(box);
  };

  auto* left = new QVBoxLayout;
  form(*left, kLeftFields);
  group(*left, kLeftGroup);
  form(*left, kLeftAfterGroup);
  left->addStretch();
  auto* right = new QVBoxLayout;
  form(*right, kRightFields);
  group(*right, kRightGroup);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addSpacing(fontMetrics().averageCharWidth() * 2);
  columns->addLayout(right);

  auto* whole = new QVBoxLayout(this);
  whole->addLayout(columns);
  auto* below = new QVBoxLayout;
  for (std::string_view name : kBelow) {
    auto* row = new QFormLayout;
    add(*row, name);
    below->addLayout(row);
  }
  // The title's own text, for this run: one line, without control characters.
  titleTextField_ = new QLineEdit(this);
  titleTextField_->setObjectName(QStringLiteral("title-text"));
  titleTextField_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\x00-\\x1F\\x7F]*")), titleTextField_));
  titleTextField_->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
  auto* titleLabel = new QLabel(tr("Title te&xt"), this);
  titleLabel->setBuddy(titleTextField_);
  auto* titleRow = new QFormLayout;
  titleRow->addRow(titleLabel, titleTextField_);
  below->addLayout(titleRow);
  if (titleText_ != nullptr) {
    titleTextField_->setText(QString::fromStdString(titleText_->value_or("")));
    tabOrder.push_back(titleTextField_);
  } else {
    titleLabel->hide();
    titleTextField_->hide();
  }
  auto* buttons = new QHBoxLayout;
  ok_ = platform::MakeButton(tr("OK"), this);
  cancel_ = platform::MakeButton(tr("Cancel"), this);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  tabOrder.push_back(ok_);
  tabOrder.push_back(cancel_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(below);
  bottom->addLayout(buttons);
  whole->addLayout(bottom);
  for (std::size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  const LayoutForm shown = ShowLayout(settings_, logPixelsY_);
  for (std::size_t i = 0; i < kLayoutFields.size(); ++i) {
    const LayoutField& entry = kLayoutFields[i];
    if (entry.unit == LayoutUnit::Check) {
      static_cast<QCheckBox*>(fields_[i])->setChecked(shown.*entry.checked);
    } else {
      static_cast<QLineEdit*>(fields_[i])->setText(WithLocalDecimals(shown.*entry.text));
    }
  }
  FinishForm();
}

QWidget* LayoutDialog::field(std::string_view name) const {
  const std::size_t index = IndexOf(name);
  return index < fields_.size() ? fields_[index] : nullptr;
}

void LayoutDialog::accept() {
  LayoutForm form;
  for (std::size_t i = 0; i < kLayoutFields.size(); ++i) {
    const LayoutField& entry = kLayoutFields[i];
    if (entry.unit == LayoutUnit::Check) {
      form.*entry.checked = static_cast<QCheckBox*>(fields_[i])->isChecked();
    } else {
      form.*entry.text = WithDecimalPoints(static_cast<QLineEdit*>(fields_[i])->text());
    }
  }
  // Entries are never refused: each is read as far as it makes sense and forced into its range.
  settings_ = ReadLayout(form, logPixelsY_);
  if (titleText_ != nullptr) {
    const std::string text = titleTextField_->text().toStdString();
    *titleText_ = text.empty() ? std::nullopt : std::optional<std::string>(text);
  }
  FormDialog::accept();
}

}  // namespace quira
