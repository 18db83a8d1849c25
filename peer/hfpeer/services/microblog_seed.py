"""The microblog services' part of the demo world, added to the accounts and posts of seed.py:
friendships, comments (some answering others, a few posts with pages of them), positions on some posts, favourites, hot topics and (Tencent) private letters.

Deterministic: one seeded random generator per service.
"""

import random

from .. import seed as shared_seed
from . import microblog as mb

COMMENTS = [
    "说得好！", "同感，深有体会。", "哈哈，太有意思了", "支持一下", "照片拍得真漂亮！",
    "下次带上我～", "学习了，谢谢分享", "这个地方我也去过", "周末一起啊", "加油！",
]
REPLIES = ["谢谢支持！", "好呀，约起来", "哈哈是的", "回头细聊"]
LETTERS = ["你好，最近怎么样？", "明天的聚会别忘了哦", "照片已经发你邮箱了", "谢谢你的推荐！", "周末有空吗？"]
# Hot topics of the demo world, most popular first (they match the "#...#" topics in seed.py's texts).
TOPICS = ["周末去哪儿", "美食分享", "随手拍", "读书笔记", "每日一练"]
POPULAR_POSTS = 3
LETTER_PARTNERS = 6
PLACES = [(39.909, 116.397), (31.230, 121.473), (23.129, 113.264), (31.825, 117.215), (30.274, 120.155)]
DAY = 24 * 3600


def seed_service(world, service, seed):
    rng = random.Random(seed)
    now = world.now()
    accounts = world.query("SELECT * FROM mb_accounts WHERE service = ? ORDER BY uid", (service,))
    if not accounts:
        return
    owned_uids = {user[service][0] for user in shared_seed.OWNED_ACCOUNTS.values()}
    owned = [row for row in accounts if row["uid"] in owned_uids]
    others = [row for row in accounts if row not in owned]

    def follow(follower, followee, when):
        world.execute("INSERT OR IGNORE INTO mb_follows VALUES (?, ?, ?, ?)", (service, follower, followee, when))

    # The product users' accounts follow everyone but the official accounts, which the application
    # offers to follow after an authorization.
    officials = {shared_seed.OFFICIAL_SINA_UID, shared_seed.OFFICIAL_TENCENT_NAME}
    for me in owned:
        for other in accounts:
            if other["uid"] != me["uid"] and other["uid"] not in officials:
                follow(me["uid"], other["uid"], now - rng.randint(DAY, 300 * DAY))
    for other in others:
        for me in owned:
            if rng.random() < 0.7:
                follow(other["uid"], me["uid"], now - rng.randint(DAY, 300 * DAY))

    posts = world.query("SELECT id, author_uid, created_at FROM posts WHERE service = ? ORDER BY id", (service,))
    popular = set()
    for me in owned:
        own = [p["id"] for p in posts if p["author_uid"] == me["uid"]]
        popular.update(own[-3 * POPULAR_POSTS:-2 * POPULAR_POSTS])
    comment_id = max(mb.FIRST_COMMENT_ID, (world.query_one("SELECT MAX(id) AS top FROM mb_comments")["top"] or 0) + 1)
    for post in posts:
        if rng.random() < 0.35:
            lat, lon = rng.choice(PLACES)
            world.execute("UPDATE posts SET lat = ?, lon = ? WHERE id = ?",
                          (round(lat + rng.uniform(-0.02, 0.02), 6), round(lon + rng.uniform(-0.02, 0.02), 6), post["id"]))
        if service not in ("sina", "tencent"):
            continue
        # A few of the product users' posts from some days ago are talked about most: their comments fill pages.
        if post["id"] in popular:
            how_many = rng.randint(25, 45)
        elif rng.random() < 0.45:
            how_many = rng.randint(1, 4)
        else:
            continue
        first = None
        for _ in range(how_many):
            author = rng.choice(accounts)
            # Spread between the post and now, so recent posts' comments do not all bunch up at the present.
            created = post["created_at"] + rng.randint(60, max(61, min(DAY, now - 60 - post["created_at"])))
            world.execute("INSERT INTO mb_comments (id, service, post_id, author_uid, text, source, created_at) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)",
                          (comment_id, service, post["id"], author["uid"], rng.choice(COMMENTS), "鹤帆助手", created))
            first = first or (comment_id, created)
            comment_id += 1
        if rng.random() < 0.4:
            world.execute("INSERT INTO mb_comments (id, service, post_id, author_uid, text, reply_to, source, created_at) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          (comment_id, service, post["id"], post["author_uid"], rng.choice(REPLIES), first[0],
                           "鹤帆助手", min(now - 30, first[1] + 600)))
            comment_id += 1

    for me in owned:
        for post in rng.sample([p for p in posts if p["author_uid"] != me["uid"]], 5):
            world.execute("INSERT OR IGNORE INTO mb_favorites VALUES (?, ?, ?, ?)",
                          (service, me["uid"], post["id"], now - rng.randint(600, 10 * DAY)))
    for rank, name in enumerate(TOPICS):
        world.execute("INSERT OR IGNORE INTO mb_topics VALUES (?, ?, ?)", (service, name, rank))

    if service == "tencent":
        letter_id = max(mb.FIRST_LETTER_ID, (world.query_one("SELECT MAX(id) AS top FROM mb_letters")["top"] or 0) + 1)
        for me in owned:
            for other in rng.sample(others, LETTER_PARTNERS):
                talk_began = now - rng.randint(DAY, 6 * DAY)
                for step in range(rng.randint(6, 12)):
                    sender, recipient = (other, me) if step % 2 == 0 else (me, other)
                    world.execute("INSERT INTO mb_letters (id, service, sender_uid, recipient_uid, text, created_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?)",
                                  (letter_id, service, sender["uid"], recipient["uid"], rng.choice(LETTERS),
                                   talk_began + step * 1800))
                    letter_id += 1

    _recount(world, service)


def _recount(world, service):
    """Counts on accounts and posts agree with the rows seeded."""
    world.execute("UPDATE posts SET comments_count = (SELECT COUNT(*) FROM mb_comments c WHERE c.post_id = posts.id "
                  "AND c.deleted = 0) WHERE service = ?", (service,))
    world.execute(
        "UPDATE mb_accounts SET "
        "statuses_count = (SELECT COUNT(*) FROM posts p WHERE p.service = mb_accounts.service AND "
        "p.author_uid = mb_accounts.uid AND p.deleted = 0), "
        "friends_count = (SELECT COUNT(*) FROM mb_follows f WHERE f.service = mb_accounts.service AND "
        "f.follower_uid = mb_accounts.uid), "
        "followers_count = (SELECT COUNT(*) FROM mb_follows f WHERE f.service = mb_accounts.service AND "
        "f.followee_uid = mb_accounts.uid), "
        "favourites_count = (SELECT COUNT(*) FROM mb_favorites v WHERE v.service = mb_accounts.service AND "
        "v.uid = mb_accounts.uid) WHERE service = ?", (service,))
