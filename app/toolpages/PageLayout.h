#pragma once

class QWidget;

// Lets the page's buttons and fields shrink below their natural widths so that the page fits the
// narrow tool bar (their captions are short).
void fitToolBarWidth(QWidget& page);
