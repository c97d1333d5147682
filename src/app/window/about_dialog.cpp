#include "app/window/about_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "version.h"

namespace quira {

AboutDialog::AboutDialog(QWidget* parent) : FormDialog(parent) {
  setWindowTitle(tr("About QUIRA10"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const QString& text : {QStringLiteral("Quira 10"), tr("Version %1").arg(QStringLiteral(QUIRA_VERSION)),
                              tr("The Quira 10 developers"), tr("Help: quira10.html"), tr("quira10 --help")}) {
    grid->addWidget(new QLabel(text, this), row++, 0);
  }
  QPushButton* ok = platform::MakeButton(tr("OK"), this, true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  grid->addWidget(ok, row - 1, 1, Qt::AlignRight | Qt::AlignBottom);
  grid->setHorizontalSpacing(4 * fontMetrics().averageCharWidth());
  FinishForm();
}

}  // namespace quira
