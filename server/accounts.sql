-- The account statements of a register with personal accounts. Rights over the server's
-- accounts are server-wide, so no role holds them: an administrator calls these, which
-- run with the owner's rights, check the caller, and touch only the accounts tied to
-- this register's users (felhasznalo.fiok; only these routines write that column), or,
-- for a new account, a name that is no account of the server yet. Statements are built
-- from QUOTE()d names and the server's password hash, never a password.
-- Run (again) by `korvena-admin accounts personal` and `install --accounts personal`.

DELIMITER $$

DROP PROCEDURE IF EXISTS sp_fiok_hivo$$
CREATE PROCEDURE sp_fiok_hivo()
    SQL SECURITY DEFINER
BEGIN
    -- USER() is the session's own account even here; CURRENT_USER() is the owner.
    IF SUBSTRING_INDEX(USER(), '@', 1) <> SUBSTRING_INDEX(CURRENT_USER(), '@', 1)
       AND NOT EXISTS (SELECT 1 FROM felhasznalo
                       WHERE BINARY fiok = BINARY SUBSTRING_INDEX(USER(), '@', 1)
                         AND torolve = 'N' AND rendszergazda = 'I') THEN
        SIGNAL SQLSTATE '42000'
            SET MESSAGE_TEXT = 'Fiókot csak a nyilvántartás rendszergazdája kezelhet.', MYSQL_ERRNO = 1227;
    END IF;
END$$

DROP PROCEDURE IF EXISTS sp_fiok_nev$$
CREATE PROCEDURE sp_fiok_nev(IN pfiok VARCHAR(80))
    SQL SECURITY DEFINER
BEGIN
    DECLARE v VARCHAR(255);
    IF pfiok IS NULL OR pfiok = '' OR CHAR_LENGTH(pfiok) > 20
       OR pfiok REGEXP CONCAT('[[:space:][:cntrl:]@''"\\\\', CHAR(96), ']') THEN
        SET v = CONCAT('Érvénytelen fióknév: ''', IFNULL(pfiok, ''), '''');
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v;
    END IF;
END$$

-- A name that may become an account: valid, and no account or role of the server has it
-- (on any host).
DROP PROCEDURE IF EXISTS sp_fiok_szabad$$
CREATE PROCEDURE sp_fiok_szabad(IN pfiok VARCHAR(80))
    SQL SECURITY DEFINER
BEGIN
    DECLARE v VARCHAR(255);
    CALL sp_fiok_nev(pfiok);
    IF EXISTS (SELECT 1 FROM mysql.user WHERE User = pfiok) THEN
        SET v = CONCAT('A kiszolgálón már van ilyen fiók: ', pfiok);
        SIGNAL SQLSTATE '42000' SET MESSAGE_TEXT = v, MYSQL_ERRNO = 1227;
    END IF;
END$$

-- An account of this register: tied to one of its users (a deleted one too, when pelo = 0).
DROP PROCEDURE IF EXISTS sp_fiok_sajat$$
CREATE PROCEDURE sp_fiok_sajat(IN pfiok VARCHAR(80), IN pelo INT)
    SQL SECURITY DEFINER
BEGIN
    DECLARE v VARCHAR(255);
    CALL sp_fiok_nev(pfiok);
    IF NOT EXISTS (SELECT 1 FROM felhasznalo WHERE BINARY fiok = BINARY pfiok
                   AND (pelo = 0 OR torolve = 'N')) THEN
        SET v = CONCAT('A fiók nem a nyilvántartás felhasználójáé: ', pfiok);
        SIGNAL SQLSTATE '42000' SET MESSAGE_TEXT = v, MYSQL_ERRNO = 1227;
    END IF;
END$$

DROP PROCEDURE IF EXISTS sp_fiok_szerep_ad$$
CREATE PROCEDURE sp_fiok_szerep_ad(IN pfiok VARCHAR(80), IN pszerep VARCHAR(20))
    SQL SECURITY DEFINER
BEGIN
    DECLARE vfiok VARCHAR(255) DEFAULT CONCAT(QUOTE(pfiok), '@''%''');
    DECLARE vszerep VARCHAR(255);
    DECLARE vsql TEXT;
    DECLARE vmas VARCHAR(20);
    DECLARE i INT DEFAULT 0;
    IF pszerep IS NULL OR pszerep NOT IN ('olvaso', 'munkatars', 'rendszergazda') THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ismeretlen szerepkör.';
    END IF;
    WHILE i < 3 DO
        SET vmas = ELT(i + 1, 'olvaso', 'munkatars', 'rendszergazda');
        SET i = i + 1;
        IF vmas <> pszerep THEN
            BEGIN
                DECLARE CONTINUE HANDLER FOR 1962 BEGIN END; -- not held
                SET vsql = CONCAT('REVOKE ', CHAR(96), DATABASE(), '_', vmas, CHAR(96), ' FROM ', vfiok);
                PREPARE s FROM vsql;
                EXECUTE s;
                DEALLOCATE PREPARE s;
            END;
        END IF;
    END WHILE;
    SET vszerep = CONCAT(CHAR(96), DATABASE(), '_', pszerep, CHAR(96));
    SET vsql = CONCAT('GRANT ', vszerep, ' TO ', vfiok);
    PREPARE s FROM vsql;
    EXECUTE s;
    DEALLOCATE PREPARE s;
    SET vsql = CONCAT('SET DEFAULT ROLE ', vszerep, ' FOR ', vfiok);
    PREPARE s FROM vsql;
    EXECUTE s;
    DEALLOCATE PREPARE s;
END$$

-- A new account for the user pfelhkod (who has none yet), with the role pszerep.
DROP PROCEDURE IF EXISTS sp_fiok_uj$$
CREATE PROCEDURE sp_fiok_uj(IN pfelhkod INT, IN pfiok VARCHAR(80), IN phash VARCHAR(41),
                            IN pszerep VARCHAR(20))
    SQL SECURITY DEFINER
BEGIN
    DECLARE vfiok VARCHAR(255) DEFAULT CONCAT(QUOTE(pfiok), '@''%''');
    DECLARE vsql TEXT;
    CALL sp_fiok_hivo();
    CALL sp_fiok_szabad(pfiok);
    IF phash IS NULL OR NOT phash REGEXP BINARY '^[*][0-9A-F]{40}$' THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Érvénytelen jelszókivonat.';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM felhasznalo WHERE felhkod = pfelhkod AND fiok IS NULL) THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A felhasználó nem létezik, vagy már van fiókja.';
    END IF;
    SET vsql = CONCAT('CREATE USER ', vfiok, ' IDENTIFIED BY PASSWORD ', QUOTE(phash), ' PASSWORD EXPIRE');
    PREPARE s FROM vsql;
    EXECUTE s;
    DEALLOCATE PREPARE s;
    BEGIN
        DECLARE EXIT HANDLER FOR SQLEXCEPTION
        BEGIN
            SET vsql = CONCAT('DROP USER IF EXISTS ', vfiok);
            PREPARE s FROM vsql;
            EXECUTE s;
            DEALLOCATE PREPARE s;
            RESIGNAL;
        END;
        CALL sp_fiok_szerep_ad(pfiok, pszerep);
        UPDATE felhasznalo SET fiok = pfiok WHERE felhkod = pfelhkod;
    END;
END$$

DROP PROCEDURE IF EXISTS sp_fiok_szerep$$
CREATE PROCEDURE sp_fiok_szerep(IN pfiok VARCHAR(80), IN pszerep VARCHAR(20))
    SQL SECURITY DEFINER
BEGIN
    CALL sp_fiok_hivo();
    CALL sp_fiok_sajat(pfiok, 1);
    CALL sp_fiok_szerep_ad(pfiok, pszerep);
END$$

-- The account follows its user's new login code; the row's fiok with it.
DROP PROCEDURE IF EXISTS sp_fiok_atnevez$$
CREATE PROCEDURE sp_fiok_atnevez(IN pregi VARCHAR(80), IN puj VARCHAR(80))
    SQL SECURITY DEFINER
BEGIN
    DECLARE vregi VARCHAR(255) DEFAULT CONCAT(QUOTE(pregi), '@''%''');
    DECLARE vuj VARCHAR(255) DEFAULT CONCAT(QUOTE(puj), '@''%''');
    DECLARE vsql TEXT;
    CALL sp_fiok_hivo();
    CALL sp_fiok_sajat(pregi, 0);
    CALL sp_fiok_szabad(puj);
    SET vsql = CONCAT('RENAME USER ', vregi, ' TO ', vuj);
    PREPARE s FROM vsql;
    EXECUTE s;
    DEALLOCATE PREPARE s;
    BEGIN
        DECLARE EXIT HANDLER FOR SQLEXCEPTION
        BEGIN
            SET vsql = CONCAT('RENAME USER ', vuj, ' TO ', vregi);
            PREPARE s FROM vsql;
            EXECUTE s;
            DEALLOCATE PREPARE s;
            RESIGNAL;
        END;
        UPDATE felhasznalo SET fiok = puj WHERE BINARY fiok = BINARY pregi;
    END;
END$$

DROP PROCEDURE IF EXISTS sp_fiok_zar$$
CREATE PROCEDURE sp_fiok_zar(IN pfiok VARCHAR(80), IN pzar CHAR(1))
    SQL SECURITY DEFINER
BEGIN
    DECLARE vsql TEXT;
    CALL sp_fiok_hivo();
    CALL sp_fiok_sajat(pfiok, 0);
    SET vsql = CONCAT('ALTER USER ', QUOTE(pfiok), '@''%''',
                      IF(pzar = 'N', ' ACCOUNT UNLOCK', ' ACCOUNT LOCK'));
    PREPARE s FROM vsql;
    EXECUTE s;
    DEALLOCATE PREPARE s;
END$$

-- A new password, expired: its owner chooses another at the first login.
DROP PROCEDURE IF EXISTS sp_fiok_jelszo$$
CREATE PROCEDURE sp_fiok_jelszo(IN pfiok VARCHAR(80), IN phash VARCHAR(41))
    SQL SECURITY DEFINER
BEGIN
    DECLARE vsql TEXT;
    CALL sp_fiok_hivo();
    CALL sp_fiok_sajat(pfiok, 1);
    IF phash IS NULL OR NOT phash REGEXP BINARY '^[*][0-9A-F]{40}$' THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Érvénytelen jelszókivonat.';
    END IF;
    SET vsql = CONCAT('ALTER USER ', QUOTE(pfiok), '@''%'' IDENTIFIED BY PASSWORD ', QUOTE(phash),
                      ' PASSWORD EXPIRE');
    PREPARE s FROM vsql;
    EXECUTE s;
    DEALLOCATE PREPARE s;
END$$

-- The row keeps the name in fiok, so nobody else takes it over in this register.
DROP PROCEDURE IF EXISTS sp_fiok_torol$$
CREATE PROCEDURE sp_fiok_torol(IN pfiok VARCHAR(80))
    SQL SECURITY DEFINER
BEGIN
    DECLARE vsql TEXT;
    CALL sp_fiok_hivo();
    CALL sp_fiok_sajat(pfiok, 0);
    SET vsql = CONCAT('DROP USER IF EXISTS ', QUOTE(pfiok), '@''%''');
    PREPARE s FROM vsql;
    EXECUTE s;
    DEALLOCATE PREPARE s;
END$$

DELIMITER ;
