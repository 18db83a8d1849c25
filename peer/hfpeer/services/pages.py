"""The services' authorization pages: a login form the application's web view submits.

The form posts back to the page's own path with the user name ("userId") and password
("passwd") of an mb_accounts row, plus the hidden fields that carry the authorization under way.
A second submit button ("action" = "deny") refuses. Every value shown is HTML-escaped.
"""

import html
import re
import urllib.parse

from ..core import html_reply, redirect

_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>{title}</title></head>
<body>
<h2>{title}</h2>
<p>{app}</p>
{error}<form id="authZForm" method="post" action="{action}">
{hidden}<p><label>帐号 <input type="text" name="userId" value="{login}"></label></p>
<p><label>密码 <input type="password" name="passwd" value=""></label></p>
<p><button type="submit" name="action" value="grant">授权</button>
<button type="submit" name="action" value="deny">取消</button></p>
</form>
</body></html>
"""


def login_page(title, action, hidden, app_name="", login="", error=""):
    fields = "".join('<input type="hidden" name="%s" value="%s">\n' % (html.escape(k), html.escape(v))
                     for k, v in hidden)
    return html_reply(_PAGE.format(
        title=html.escape(title), app=html.escape(app_name and "应用 %s 请求访问你的帐号" % app_name),
        error='<p class="error">%s</p>\n' % html.escape(error) if error else "",
        action=html.escape(action), hidden=fields, login=html.escape(login)))


def message_page(title, body_html):
    return html_reply("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title></head>"
                      "<body>%s</body></html>" % (html.escape(title), body_html))


def pin_page(verifier):
    """NetEase shows the verifier as an eight-digit PIN for the user to copy."""
    return message_page("授权成功", "<p>授权码</p><h1>%s</h1><p>请将授权码输入应用</p>" % html.escape(verifier))


_SCHEME = re.compile(r"^([A-Za-z][A-Za-z0-9+.-]*):")
_REFUSED_SCHEMES = {"javascript", "data", "file", "vbscript"}


def callback_target(callback):
    """True when the callback is an address the service may send the browser to."""
    match = _SCHEME.match(callback or "")
    return bool(match) and match.group(1).lower() not in _REFUSED_SCHEMES


def back_to(callback, fallback_path, params):
    """Redirect to the callback with params added; callbacks that are no address ("null", "app",
    "oob", empty) go to the service's own fallback page instead."""
    query = urllib.parse.urlencode(params, quote_via=urllib.parse.quote)
    if callback_target(callback):
        return redirect(callback + ("&" if "?" in callback else "?") + query)
    return redirect(fallback_path + "?" + query)
