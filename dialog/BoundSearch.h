#pragma once
// What the pages' bindings add to the search: a bound control is also found by the key of the value
// it shows (`DocumentLog`, `Exchange.ExportZORFolder`, or its words: `zor folder`), through its label
// where a label names it; `@изменённые` (`@modified`) keeps the controls whose value differs from
// what a new user's first opening shows, and `@заданные` (`@policy`) those the site's administrator
// sets, mandatory or recommended.
class TPageSearch;
class Tfrm_UserProp;

void SearchBindings(TPageSearch& search, const Tfrm_UserProp& dialog);
