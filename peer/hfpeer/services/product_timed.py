"""Timed posts and reposts: picture upload, saving and editing, the record lists, deletes, and sending
a due record to its microblog service."""

import datetime
import re

from ..core import json_reply, text_reply
from . import microblog as mb
from .product_store import (BUILT_IN_SOURCE, SERVER_TZ, SERVICE_OF_TYPE, add_picture, binding_of,
                            picture_by_reference, picture_entry, refused)

PAGE_SIZE = 20
DATE = re.compile(r"^\d{4}-\d{2}-\d{2}$")


def _int(text, default=None):
    try:
        return int(str(text).strip())
    except (TypeError, ValueError):
        return default


def _sendtime(date, hour, minute):
    """Seconds since the epoch of a server-local day, hour and minute; None when malformed."""
    if not DATE.match(date or ""):
        return None
    hour, minute = _int(hour), _int(minute)
    if hour is None or minute is None or not (0 <= hour <= 23 and 0 <= minute <= 59):
        return None
    try:
        day = datetime.datetime.strptime(date, "%Y-%m-%d")
    except ValueError:
        return None
    return int(day.replace(hour=hour, minute=minute, tzinfo=SERVER_TZ).timestamp())


def _day_range(date):
    start = _sendtime(date, 0, 0)
    return (start, start + 86400) if start is not None else None


def upload(call):
    """The picture of a timed post; the reply names its reference between quotes, as a script line."""
    user = call.user
    parts = [part for part in call.req.multipart() if part.name == "picture" and part.filename is not None]
    if user is None or not parts or not parts[0].data:
        return text_reply("error")
    picture = add_picture(call.world, parts[0].data, "image/jpeg", user_id=user["id"])
    if picture is None:
        return text_reply("error")
    return text_reply("<script type=\"text/javascript\">parent.uploadsucc('weibo/%s');</script>" % picture["path"],
                      content_type="text/html; charset=utf-8")


def _owned_binding(call, type_name, uid):
    user = call.user
    if user is None:
        return None, refused()
    binding = binding_of(call.world, user["id"], type_name, uid)
    if binding is None:
        return None, refused("该微博账号未绑定")
    return binding, None


def _timing_fields(call):
    """(sendtime, istimer) or a refusal reply."""
    istimer = call.field("istimer") or "1"
    sendtime = _sendtime(call.field("date"), call.field("hour"), call.field("minute"))
    if istimer == "0":
        sendtime = call.world.now()
    if sendtime is None:
        return None, refused("发送时间格式不正确")
    return (sendtime, istimer), None


def _timed_target(call):
    """The service, the user's own binding and the send time that every timed request names."""
    type_name = call.req.arg("type") or ""
    if type_name not in ("sina", "tencent"):
        return None, refused("参数错误")
    binding, problem = _owned_binding(call, type_name, call.field("account"))
    if problem:
        return None, problem
    timing, problem = _timing_fields(call)
    if problem:
        return None, problem
    return (type_name, binding, timing), None


def save_post(call):
    """A new timed post, or (with "id") a change to a pending one."""
    target, problem = _timed_target(call)
    if problem:
        return problem
    type_name, binding, timing = target
    content = call.field("content") or ""
    reference = call.field("uploadpic")
    picture = picture_by_reference(call.world, reference) if reference and reference != "delete" else None
    if reference and reference != "delete" and picture is None:
        return refused("图片不存在")
    record_id = _int(call.field("id"))
    with call.world.transaction():
        if record_id is None:
            if not content.strip() and picture is None:
                return refused("微博内容不能为空")
            call.world.execute(
                "INSERT INTO product_timed (user_id, type, account, kind, content, pid, sendtime, istimer, created_at) "
                "VALUES (?, ?, ?, 'post', ?, ?, ?, ?, ?)",
                (binding["user_id"], type_name, binding["uid"], content, picture and picture["pid"], timing[0],
                 timing[1], call.world.now()))
            return json_reply({"error": False, "msg": "定时微博提交成功"})
        record = _pending_record(call, record_id, "post", binding)
        if record is None:
            return refused("记录不存在或已发送")
        pid = record["pid"]
        if reference == "delete":
            pid = None
        elif picture is not None:
            pid = picture["pid"]
        call.world.execute("UPDATE product_timed SET content = ?, pid = ?, sendtime = ?, istimer = ? WHERE cid = ?",
                           (content, pid, timing[0], timing[1], record_id))
    return json_reply({"error": False, "msg": "修改成功"})


def _pending_record(call, record_id, kind, binding):
    return call.world.query_one("SELECT * FROM product_timed WHERE cid = ? AND kind = ? AND user_id = ? "
                                "AND account = ? AND status = 0", (record_id, kind, binding["user_id"],
                                                                   binding["uid"]))


def save_relay(call):
    """A new timed repost, or (with "id") a change to a pending one."""
    target, problem = _timed_target(call)
    if problem:
        return problem
    type_name, binding, timing = target
    wid = (call.field("relay_wid") or "").strip()
    if mb.post(call.world, SERVICE_OF_TYPE[type_name], wid) is None:
        return refused("要转发的微博不存在")
    values = (call.field("content") or "", timing[0], timing[1], wid, call.field("relay_username") or "",
              call.field("relay_nickname") or "")
    record_id = _int(call.field("id"))
    with call.world.transaction():
        if record_id is None:
            call.world.execute(
                "INSERT INTO product_timed (user_id, type, account, kind, content, sendtime, istimer, relay_wid, "
                "relay_username, relay_nickname, created_at) VALUES (?, ?, ?, 'relay', ?, ?, ?, ?, ?, ?, ?)",
                (binding["user_id"], type_name, binding["uid"]) + values + (call.world.now(),))
            return json_reply({"error": False, "msg": "ok"})
        if _pending_record(call, record_id, "relay", binding) is None:
            return refused("记录不存在或已发送")
        call.world.execute("UPDATE product_timed SET content = ?, sendtime = ?, istimer = ?, relay_wid = ?, "
                           "relay_username = ?, relay_nickname = ? WHERE cid = ?", values + (record_id,))
    return json_reply({"error": False, "msg": "ok"})


def _records(call, kind):
    binding, problem = _owned_binding(call, call.timing_type, call.field("account"))
    if problem:
        return None, problem
    span = _day_range(call.field("date"))
    if span is None:
        return None, refused("日期格式不正确")
    page = max(_int(call.field("page"), 1) or 1, 1)
    rows = call.world.query(
        "SELECT t.*, p.path AS picture_path, p.title AS picture_title FROM product_timed t "
        "LEFT JOIN product_pictures p ON p.pid = t.pid WHERE t.user_id = ? AND t.type = ? AND t.account = ? "
        "AND t.kind = ? AND t.sendtime >= ? AND t.sendtime < ? ORDER BY t.sendtime, t.cid LIMIT ? OFFSET ?",
        (binding["user_id"], call.timing_type, binding["uid"], kind, span[0], span[1], PAGE_SIZE,
         (page - 1) * PAGE_SIZE))
    return rows, None


def post_records(call):
    rows, problem = _records(call, "post")
    if problem:
        return problem
    rowset = []
    for row in rows:
        picture = ""
        if row["pid"] is not None:
            picture = picture_entry({"pid": row["pid"], "path": row["picture_path"], "title": row["picture_title"]})
        rowset.append({"cid": str(row["cid"]), "picture": picture, "content": row["content"],
                       "sendtime": row["sendtime"], "status": row["status"]})
    return json_reply({"error": False, "msg": "", "rowset": rowset})


def relay_records(call):
    rows, problem = _records(call, "relay")
    if problem:
        return problem
    host_key = "sina_v1_host" if call.timing_type == "sina" else "tencent_api_host"
    host = call.world.settings.get(host_key, "")
    rowset = [{
        "rid": str(row["cid"]),
        "relay_url": "%s/%s/status/%s" % (host, row["relay_username"] or "u", row["relay_wid"]),
        "relay_username": row["relay_username"],
        "relay_nickname": row["relay_nickname"],
        "content": row["content"],
        "sendtime": str(row["sendtime"]),
        "status": str(row["status"]),
    } for row in rows]
    return json_reply({"error": False, "msg": "", "rowset": rowset})


def _delete(call, kind):
    binding, problem = _owned_binding(call, call.timing_type, call.field("account"))
    if problem:
        return problem
    with call.world.transaction():
        record = call.world.query_one("SELECT * FROM product_timed WHERE cid = ? AND kind = ? AND user_id = ? "
                                      "AND account = ?", (_int(call.field("id"), -1), kind, binding["user_id"],
                                                          binding["uid"]))
        if record is None:
            return refused("记录不存在")
        # Delete type "0" also removes the post that the record made.
        if call.field("record") == "0" and record["post_id"] is not None:
            call.world.execute("UPDATE posts SET deleted = 1 WHERE id = ?", (record["post_id"],))
        call.world.execute("DELETE FROM product_timed WHERE cid = ?", (record["cid"],))
    return json_reply({"error": False, "msg": "删除成功"})


def delete_post_record(call):
    return _delete(call, "post")


def delete_relay_record(call):
    return _delete(call, "relay")


def timed_days(call):
    """The send times of the account's pending timed posts (the records calendar marks their days)."""
    binding, problem = _owned_binding(call, call.field("type") or "", call.field("account"))
    if problem:
        return problem
    rows = call.world.query("SELECT sendtime FROM product_timed WHERE user_id = ? AND type = ? AND account = ? "
                            "AND status = 0 ORDER BY sendtime", (binding["user_id"], binding["type"], binding["uid"]))
    return json_reply({"error": False, "list": [row["sendtime"] for row in rows]})


# -- sending --------------------------------------------------------------------------------------


def send_due(world, now):
    """Sends every pending record whose time has come; a record that cannot be sent is marked failed."""
    with world.transaction():
        for record in world.query("SELECT * FROM product_timed WHERE status = 0 AND sendtime <= ? ORDER BY sendtime",
                                  (now,)):
            post_id = _send(world, record)
            world.execute("UPDATE product_timed SET status = ?, post_id = ? WHERE cid = ?",
                          (1 if post_id else 2, post_id, record["cid"]))


def _send(world, record):
    """Posts a due record through its account; returns the new post's id, or None when it cannot be sent."""
    binding = binding_of(world, record["user_id"], record["type"], record["account"])
    if binding is None:
        return None
    service = SERVICE_OF_TYPE[record["type"]]
    source = BUILT_IN_SOURCE
    if binding["mybid"]:
        app = world.query_one("SELECT a.appname FROM product_app_binds b JOIN product_apps a ON a.appid = b.appid "
                              "WHERE b.bid = ?", (binding["mybid"],))
        source = app["appname"] if app else BUILT_IN_SOURCE
    try:
        if record["kind"] == "relay":
            return mb.repost(world, service, binding["uid"], record["relay_wid"], record["content"], source)["id"]
        picture = None
        if record["pid"] is not None:
            row = world.query_one("SELECT upload FROM product_pictures WHERE pid = ?", (record["pid"],))
            picture = row and row["upload"]
        return mb.create_post(world, service, binding["uid"], record["content"], source, picture=picture,
                              allow_empty=picture is not None)["id"]
    except mb.Refused:
        return None


ROUTES = {
    ("*", "send", "upload"): upload,
    ("*", "list", "sendJson"): post_records,
    ("*", "list", "relayJson"): relay_records,
    ("*", "send", "delete"): delete_post_record,
    ("*", "relay", "delete"): delete_relay_record,
    ("/api/index.php", "send", "save"): save_post,
    ("/api/index.php", "relay", "save"): save_relay,
    ("/api/index.php", "member", "sendlist"): timed_days,
}
