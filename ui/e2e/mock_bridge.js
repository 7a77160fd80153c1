// A stand-in for the application's bridge, for running the page in a plain
// browser: answers come from window.__MOCK__, and `steps` drive the page as
// a teacher's clicks would once it is ready. window.print is held so that the
// browser's own print-to-PDF takes the page exactly as it was about to print.
(function () {
  var M = window.__MOCK__;
  var settings = M.settings || {};
  window.__SF9_SETTINGS__ = settings;
  var calls = window.__MOCK_CALLS__ = [];
  function answer(name, args) {
    if (M.answers && Object.prototype.hasOwnProperty.call(M.answers, name)) return M.answers[name];
    switch (name) {
      case "get_init_state": return M.init || {open_home: true, config: {}, recent: []};
      case "build_output": return {ok: true, html: M.html || "", title: M.title || "SF9"};
      case "get_update_state": return M.update || {status: "idle"};
      case "set_window_title": return true;
      case "get_system_font": return {status: "not_found"};
      case "set_setting": settings[args[0]] = args[1]; return {ok: true, settings: settings};
      case "get_settings": return settings;
      case "get_app_version": return "1.0.6";
      case "accept_document": return {status: "success", filepath: args[0]};
      case "refuse_document": return {ok: true};
      default: return null;
    }
  }
  var api = {};
  ["get_init_state", "list_recent", "forget_recent_file", "get_settings", "set_setting", "open_file_dialog",
   "load_data_from_path", "accept_document", "refuse_document", "save_file_as_dialog", "save_data_to_path", "save_template_dialog", "read_sf1_dialog",
   "read_sf1", "build_output", "export_output", "get_art", "get_system_font", "set_window_title", "get_app_version",
   "open_in_default_browser", "force_close", "get_update_state", "start_download", "skip_version", "open_installer",
   "dismiss_update"].forEach(function (name) {
    api[name] = function () {
      var args = Array.prototype.slice.call(arguments);
      calls.push([name, args]);
      // The names called, where a dump of the page shows them (no script runs there).
      document.documentElement.setAttribute("data-mock-calls", calls.map(function (c) { return c[0]; }).join(" "));
      // A call that fails at once, as the bridge rejects one the application
      // could not carry out; and one that never settles: the bridge has no
      // time-out, so a call the application never answers stays pending.
      if (M.rejects && M.rejects.indexOf(name) >= 0) return Promise.reject(new Error("the operation failed"));
      if (M.unanswered && M.unanswered.indexOf(name) >= 0) return new Promise(function () {});
      var value = JSON.parse(JSON.stringify(answer(name, args)));
      var delay = M.delays && M.delays[name];
      if (!delay) return Promise.resolve(value);
      return new Promise(function (resolve) { setTimeout(function () { resolve(value); }, delay); });
    };
  });
  window.sf9 = {api: api, ready: true};
  window.print = function () {
    window.__PRINTED__ = true;
    throw new Error("held for the PDF");
  };
  function run(steps) {
    if (!steps.length) { document.documentElement.setAttribute("data-steps-done", "1"); return; }
    var s = steps[0];
    if (s.click) {
      var node = document.querySelector(s.click);
      if (node) node.click();
    }
    if (s.value) {
      var field = document.querySelector(s.value[0]);
      if (field) { field.value = s.value[1]; field.dispatchEvent(new Event(field.tagName === "SELECT" ? "change" : "input", {bubbles: true})); }
    }
    if (s.eval) (0, eval)(s.eval);
    setTimeout(function () { run(steps.slice(1)); }, s.wait || 150);
  }
  var wait = setInterval(function () {
    if (document.body && document.body.getAttribute("data-ready") === "1") {
      clearInterval(wait);
      run(M.steps || []);
    }
  }, 50);
})();
