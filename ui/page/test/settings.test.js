"use strict";
// saveSetting with the application's answer stubbed: the page must tell the
// teacher when a setting was not kept.
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");

const shown = [];
function stub(file, exports) {
  const id = require.resolve(path.join("..", "app", file));
  require.cache[id] = {id: id, filename: id, loaded: true, exports: exports};
}
stub("dom", {status: function (text, kind) { shown.push([text, kind]); }, $: function () { return {}; }});
let answer = null;
stub("bridge", {call: function () { return Promise.resolve(answer); }});
const store = require("../app/state");

test("a setting the application could not write is reported, and the stored one stays", async () => {
  const cases = [
    {answer: {ok: false, settings: {paper: "folio"}}, paper: "folio", reported: true},
    {answer: {ok: true, settings: {paper: "a4"}}, paper: "a4", reported: false},
  ];
  for (const c of cases) {
    shown.length = 0;
    answer = c.answer;
    await store.saveSetting("paper", "a4");
    assert.equal(store.setting("paper"), c.paper);
    assert.equal(shown.length, c.reported ? 1 : 0, JSON.stringify(shown));
    if (c.reported) {
      assert.equal(shown[0][1], "bad");
      assert.match(shown[0][0], /could not be kept/);
    }
  }
});
