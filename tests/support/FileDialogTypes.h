#pragma once
// The file types a file dialog offers, as the user reads them in it.
#include <QComboBox>
#include <QFileDialog>
#include <string>
#include <vector>

// The items of the dialog's list of types: the list lowest in it.
inline std::vector<std::string> FileTypesShown(QFileDialog* Dialog)
{
    QComboBox* lowest = nullptr;
    for (QComboBox* c : Dialog->findChildren<QComboBox*>())
        if (c->isVisible() && (!lowest || c->mapTo(Dialog, QPoint()).y() > lowest->mapTo(Dialog, QPoint()).y()))
            lowest = c;
    std::vector<std::string> types;
    for (int i = 0; lowest && i < lowest->count(); ++i)
        types.push_back(lowest->itemText(i).toStdString());
    return types;
}
