#pragma once

class Operator;

// The page "Info": four fixed texts naming the maker, the package, the tool
// and its documentation.
class InfoPage {
public:
    void AddPage(Operator* op);
};
