"""The content library, the picture library, favourites and the attachment folder."""

from ..core import Response, json_reply, text_reply
from .product_store import add_picture, refused

MAX_PAGE_SIZE = 100
NO_MORE = "没有更多信息"


def _int(text, default):
    try:
        return int(str(text).strip())
    except (TypeError, ValueError):
        return default


def _paging(call, size_field, default_size=20):
    page = max(_int(call.field("page"), 1), 1)
    size = min(max(_int(call.field(size_field), default_size), 1), MAX_PAGE_SIZE)
    return size, (page - 1) * size


def _like(text):
    return "%" + text.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_") + "%"


# -- the content library -------------------------------------------------------------------------


def _item(world, row):
    item = {"cid": str(row["cid"]), "tid": str(row["tid"]), "content": row["content"],
            "dateline": str(row["created_at"])}
    if row["path"]:
        item["picture"] = {"pid": str(row["pid"]), "path": row["path"], "title": row["title"]}
    elif row["video_pic"]:
        item["video"] = {"pic": "%s/attachment/weibo/%s" % (world.settings.get("product_image_host", ""),
                                                            row["video_pic"])}
    return item


ITEM_QUERY = ("SELECT i.*, p.path, p.title FROM product_library_items i "
              "LEFT JOIN product_pictures p ON p.pid = i.pid ")


def categories(call):
    rows = call.world.query("SELECT * FROM product_library_categories ORDER BY tid")
    return json_reply({str(row["tid"]): {"tid": row["tid"], "name": row["name"], "active_sina": row["active_sina"],
                                         "active_tencent": row["active_tencent"]} for row in rows})


def top_categories(call):
    column = "active_sina" if call.field("sina") == "type" else "active_tencent"
    rows = call.world.query("SELECT * FROM product_library_categories WHERE %s = 1 ORDER BY tid" % column)
    return json_reply({str(row["tid"]): {"tid": row["tid"], "name": row["name"]} for row in rows})


def _items(call, size_field):
    size, offset = _paging(call, size_field)
    keyword = (call.field("keyword") or "").strip()
    if keyword:
        rows = call.world.query(ITEM_QUERY + "WHERE i.content LIKE ? ESCAPE '\\' ORDER BY i.cid LIMIT ? OFFSET ?",
                                (_like(keyword), size, offset))
    else:
        rows = call.world.query(ITEM_QUERY + "WHERE i.tid = ? ORDER BY i.cid LIMIT ? OFFSET ?",
                                (_int(call.field("tid"), -1), size, offset))
    return [_item(call.world, row) for row in rows]


def timing_items(call):
    """The timing applications' library: one category's page under "rowset", or the favourites."""
    if call.req.arg("op") == "favorite":
        return favourite_items(call)
    items = _items(call, "offset")
    return json_reply({"error": False, "msg": "" if items else NO_MORE, "rowset": items})


def api_items(call):
    """The programming interface's library: one category's page, or a keyword search, under "data"."""
    items = _items(call, "size")
    return json_reply({"error": False, "msg": "success" if items else NO_MORE, "data": items})


def favourite_items(call):
    user = call.user
    if user is None:
        return refused()
    size, offset = _paging(call, "offset")
    total = call.world.query_one("SELECT COUNT(*) AS n FROM product_fav_items WHERE user_id = ?", (user["id"],))["n"]
    rows = call.world.query(ITEM_QUERY + "JOIN product_fav_items f ON f.cid = i.cid AND f.user_id = ? "
                            "ORDER BY f.created_at DESC, i.cid LIMIT ? OFFSET ?", (user["id"], size, offset))
    if not rows:
        # Past the last page: "pages" as a list marks the end.
        return json_reply({"error": False, "msg": NO_MORE, "rowset": [], "pages": []})
    return json_reply({"error": False, "msg": "", "rowset": [_item(call.world, row) for row in rows],
                       "pages": (total + size - 1) // size})


def save_favourite_item(call):
    user = call.user
    if user is None:
        return refused()
    cid = _int(call.field("contentid"), -1)
    if call.world.query_one("SELECT cid FROM product_library_items WHERE cid = ?", (cid,)) is None:
        return refused("内容不存在")
    call.world.execute("INSERT OR IGNORE INTO product_fav_items (user_id, cid, created_at) VALUES (?, ?, ?)",
                       (user["id"], cid, call.world.now()))
    return json_reply({"error": False, "msg": "收藏成功"})


def delete_favourite_item(call):
    user = call.user
    if user is None:
        return refused()
    call.world.execute("DELETE FROM product_fav_items WHERE user_id = ? AND cid = ?",
                       (user["id"], _int(call.field("id"), -1)))
    return json_reply({"error": False, "msg": "取消收藏成功"})


# -- the picture library -------------------------------------------------------------------------


def _picture(row):
    return {"pid": str(row["pid"]), "path": row["path"], "title": row["title"]}


def pictures(call):
    size, offset = _paging(call, "size")
    keyword = (call.field("keyword") or "").strip()
    if keyword:
        rows = call.world.query(
            "SELECT p.* FROM product_pictures p JOIN product_picture_categories c ON c.tid = p.tid "
            "WHERE p.title LIKE ? ESCAPE '\\' OR c.name LIKE ? ESCAPE '\\' ORDER BY p.pid LIMIT ? OFFSET ?",
            (_like(keyword), _like(keyword), size, offset))
    else:
        rows = call.world.query("SELECT * FROM product_pictures WHERE tid = ? ORDER BY pid LIMIT ? OFFSET ?",
                                (_int(call.field("tid"), -1), size, offset))
    return json_reply({"error": False, "msg": "success", "data": [_picture(row) for row in rows]})


def picture_categories(call):
    size, offset = _paging(call, "size")
    rows = call.world.query("SELECT * FROM product_picture_categories ORDER BY tid LIMIT ? OFFSET ?", (size, offset))
    return json_reply({"error": False, "msg": "success",
                       "data": [{"tid": str(row["tid"]), "name": row["name"]} for row in rows]})


def favourite_pictures(call):
    user = call.user
    if user is None:
        return refused()
    size, offset = _paging(call, "size")
    rows = call.world.query("SELECT p.* FROM product_pictures p JOIN product_fav_pictures f ON f.pid = p.pid "
                            "WHERE f.user_id = ? ORDER BY f.created_at DESC, p.pid LIMIT ? OFFSET ?",
                            (user["id"], size, offset))
    return json_reply({"error": False, "msg": "", "list": {str(row["pid"]): _picture(row) for row in rows}})


def save_favourite_picture(call):
    user = call.user
    if user is None:
        return refused()
    pid = _int(call.field("pid"), -1)
    if call.world.query_one("SELECT pid FROM product_pictures WHERE pid = ?", (pid,)) is None:
        return refused("图片不存在")
    call.world.execute("INSERT OR IGNORE INTO product_fav_pictures (user_id, pid, created_at) VALUES (?, ?, ?)",
                       (user["id"], pid, call.world.now()))
    return json_reply({"error": False, "msg": "收藏成功"})


def delete_favourite_picture(call):
    user = call.user
    if user is None:
        return refused()
    call.world.execute("DELETE FROM product_fav_pictures WHERE user_id = ? AND pid = ?",
                       (user["id"], _int(call.field("pid"), -1)))
    return json_reply({"error": False, "msg": "取消收藏成功"})


def my_pictures(call):
    user = call.user
    if user is None:
        return refused()
    rows = call.world.query("SELECT * FROM product_pictures WHERE user_id = ? AND tid IS NULL ORDER BY pid DESC "
                            "LIMIT ?", (user["id"], MAX_PAGE_SIZE))
    return json_reply({"error": False, "list": [_picture(row) for row in rows]})


def upload_my_picture(call):
    user = call.user
    parts = [part for part in call.req.multipart() if part.name == "Filedata" and part.filename is not None]
    if user is None or not parts or not parts[0].data:
        return text_reply("error")
    picture = add_picture(call.world, parts[0].data, "image/jpeg", user_id=user["id"])
    return text_reply("error" if picture is None else str(picture["pid"]))


def attachment(world, path):
    """A stored picture by its path; "<path>.thumb.jpg" is its thumbnail (the same picture)."""
    if path.endswith(".thumb.jpg"):
        path = path[:-len(".thumb.jpg")]
    row = world.query_one("SELECT upload FROM product_pictures WHERE path = ?", (path,))
    stored = world.upload(row["upload"]) if row else None
    if stored is None:
        return text_reply("404 Not Found", 404)
    return Response(200, stored[0], [("Content-Type", stored[1])])


ROUTES = {
    ("*", "library", "types"): categories,
    ("*", "library", "list"): timing_items,
    ("/api/index.php", "library", "list"): api_items,
    ("/api/index.php", "library", "topcate"): top_categories,
    ("/member.php", "content", "saveFavorite"): save_favourite_item,
    ("/member.php", "content", "deletefavorite"): delete_favourite_item,
    ("/api/index.php", "picture", "list"): pictures,
    ("/api/index.php", "picture", "cate"): picture_categories,
    ("/member.php", "picture", "favorite"): favourite_pictures,
    ("/member.php", "picture", "jionfav"): save_favourite_picture,
    ("/member.php", "picture", "delfav"): delete_favourite_picture,
    ("/member.php", "picture", ""): my_pictures,
    ("/member.php", "picture", "swfupload"): upload_my_picture,
}
