// The pen colours: read at start-up, the palette panel, its swatches, "Ok"
// and "Restore Pen".

#include "Main.h"
#include "ui_Plt.h"
#include "ViewerSettings.h"

std::array<ClickPanel*, 7> TPlt::Swatches() const {
    return {nullptr, ui->Pen1Pnl, ui->Pen2Pnl, ui->Pen3Pnl, ui->Pen4Pnl, ui->Pen5Pnl, ui->Pen6Pnl};
}

// Colours that cannot all be read put all six pens back to their defaults,
// which are then stored.
void TPlt::ReadPenColors() {
    const auto stored = ReadStoredPenColors();
    if (!stored) {
        Button11Click();
        Button10Click();
        return;
    }
    for (int pen = 1; pen <= 6; ++pen) {
        Swatches()[pen]->SetColor((*stored)[pen]);
        State.PenColors[pen] = (*stored)[pen];
    }
}

void TPlt::Button9Click() {
    ui->Panel1->show();
    ui->Panel1->raise();
}

// Only the swatch changes; the pens take it at "Ok".
void TPlt::Pen1PnlClick(ClickPanel* swatch) {
    PickedColor = swatch->Color();
    DoColor();
    swatch->SetColor(PickedColor);
}

void TPlt::DoColor() {
    PickedColor = NextCycleColor(PickedColor);
}

void TPlt::Button10Click() {
    ui->Panel1->hide();
    for (int pen = 1; pen <= 6; ++pen) State.PenColors[pen] = Swatches()[pen]->Color();
    WriteStoredPenColors(State.PenColors);
}

void TPlt::Button11Click() {
    for (int pen = 1; pen <= 6; ++pen) Swatches()[pen]->SetColor(DefaultPenColors[pen]);
}
