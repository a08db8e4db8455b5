// The yardstick for the dialog's start: the least a Qt Widgets program does to show a dialog
// with a label and a button, timed by bench/dialog_map.py against tolvane's dialog.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("A minimal dialog"));
  auto* close = new QPushButton("Close");
  layout->addWidget(close);
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  dialog.show();
  return dialog.exec();
}
