"use strict";
// Calls into the application. Every call answers a Promise; a failed call is
// turned into an Error whose message is a sentence for the teacher.

function ready() {
  return new Promise(function (resolve) {
    if (window.sf9 && window.sf9.ready) return resolve();
    window.addEventListener("sf9ready", function () { resolve(); }, {once: true});
  });
}

function call(name) {
  var args = Array.prototype.slice.call(arguments, 1);
  var api = window.sf9 && window.sf9.api;
  if (!api || typeof api[name] !== "function") {
    return Promise.reject(new Error("This build of the application cannot do that yet (" + name + ")."));
  }
  var answer;
  try {
    answer = api[name].apply(null, args);
  } catch (e) {
    return Promise.reject(new Error("The application could not be asked (" + name + "): " + (e && e.message || e)));
  }
  return Promise.resolve(answer).catch(function (e) {
    throw new Error("The application did not answer (" + name + "): " + (e && e.message || e));
  });
}

function has(name) {
  var api = window.sf9 && window.sf9.api;
  return !!(api && typeof api[name] === "function");
}

module.exports = {ready: ready, call: call, has: has};
