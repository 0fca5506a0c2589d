#pragma once

class QLineEdit;

// A plain text box that holds an amount of money takes it by the rule every money box and cell
// takes one: read by mduLib::ReadNumber in the user's locale, within the range Money::Holds. A key
// that turns an amount, or one on its way, into a text that can never be one ("12x") is not taken;
// a text left that is no amount, or one beyond the range, gives way to what the box held when it
// was entered. Each refusal is said in the program's balloon at the box, so what the box shows is
// the amount it holds, and never one unsaid. A text the box was given by code, or left as it was
// entered, is not judged: the window's own money text ("$40.00") stands.
//
// The record frame gives this to a text box bound to a money column; a number box holding money
// (ctlNumericText::setHoldsMoney) keeps the same rule itself.

namespace cw {

void HoldMoneyIn(QLineEdit* box);
// Whether the box takes money by that rule.
bool HoldsMoney(const QLineEdit* box);
// Judges what the box holds now, as leaving it does: a save pressed while the box is typed in
// stores no text it would have refused.
void SettleMoneyText(QLineEdit* box);

} // namespace cw
